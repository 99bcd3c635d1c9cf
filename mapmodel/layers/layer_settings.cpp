/*
 * Turns a layer's settings and its data link into records and back, each record built in one
 * buffer that fills one stream. A version text comes first and the fields follow without names or
 * tags, so each reader must take them in the order and width its writer gives them. The readers
 * fill a local copy and hand it over at the end, so a throw midway leaves the caller's structure
 * as it was. The password's form depends on the version: plain in older records, scrambled with
 * the version text in current ones.
 */
#include "mapmodel/layers/layer_settings.h"

#include "mapmodel/records/record_stream.h"
#include "mapmodel/records/record_versions.h"
#include "mapmodel/scramble_text.h"
#include "mapmodel/storage_exception.h"
#include "platform/text/stored_text.h"

void CopyLayerDataLink(LayerDataLink& destination, const LayerDataLink& source)
{
    destination = source;
}

void ReadLayerSettingsRecord(CompoundStream& stream, LayerSettings& settings)
{
    CRecordBuffer buffer = ReadRecordStream(stream);
    const CVersionNumber version = ReadRecordVersion(buffer, g_layerSettingsVersion);
    // Starts from the caller's settings, not from defaults, so that the entered user name and
    // password, which the record lacks, survive the read.
    LayerSettings read = settings;
    read.version = version.GetText();
    buffer.ReadString(read.name);
    read.askForCredentials = buffer.ReadByte();
    std::string storedPassword;
    buffer.ReadStoredString(storedPassword);
    read.pictureStored = buffer.ReadByte();
    read.visible = buffer.ReadByte();
    read.selectionMode = buffer.ReadInt(16);
    read.selectable = buffer.ReadByte();
    read.textLayer = buffer.ReadByte();
    read.option = buffer.ReadByte();
    read.drawOrder = buffer.ReadReal(64);
    read.reservedFlag = buffer.ReadByte();
    read.reservedValue = buffer.ReadInt(32);
    // Older records hold the password as it was typed.
    if (version.IsGreaterOrEqual(g_layerSettingsVersion)) {
        // The record's own version text goes in, as the writer scrambled with the text it put at
        // the head of the record. A password that cannot be unscrambled fails the whole read.
        auto plain = UnscrambleHex(storedPassword, version.GetText());
        if (!plain)
            throw CStorageException(CStorageException::kReadFailed);
        storedPassword = std::move(*plain);
    }
    // Undoes the writer's steps in reverse: it converts to the stored encoding first and scrambles
    // the result.
    read.storedPassword = StoredToUtf8(storedPassword);
    settings = std::move(read);
}

void WriteLayerSettingsRecord(CompoundStream& stream, LayerSettings& settings, bool withPassword)
{
    // Stamps the caller's settings, which is why they are not const. The scrambling below uses
    // this same text, so it matches the version a reader will find.
    settings.version = std::string(g_layerSettingsVersion);
    CRecordBuffer buffer(256);
    buffer.WriteStoredString(settings.version);
    buffer.WriteString(settings.name);
    buffer.WriteByte(settings.askForCredentials);
    buffer.WriteStoredString(withPassword && !settings.storedPassword.empty()
            ? ScrambleToHex(Utf8ToStored(settings.storedPassword), settings.version)
            : std::string());
    buffer.WriteByte(settings.pictureStored);
    buffer.WriteByte(settings.visible);
    buffer.WriteInt(settings.selectionMode, 16);
    buffer.WriteByte(settings.selectable);
    buffer.WriteByte(settings.textLayer);
    buffer.WriteByte(settings.option);
    buffer.WriteReal(settings.drawOrder, 64);
    buffer.WriteByte(settings.reservedFlag);
    buffer.WriteInt(settings.reservedValue, 32);
    WriteRecordStream(stream, buffer);
}

void ReadLayerDataLinkRecord(CompoundStream& stream, LayerDataLink& link)
{
    CRecordBuffer buffer = ReadRecordStream(stream);
    // Starts from defaults, unlike the settings: the record holds every field of the link.
    LayerDataLink read;
    read.version = ReadRecordVersion(buffer, g_recordVersion).GetText();
    read.layerKind = buffer.ReadInt(16);
    read.linkType = buffer.ReadInt(16);
    read.noServer = buffer.ReadByte();
    // This order must match the writer's name for name; two swapped strings would still read
    // without an error.
    for (std::string* text : {&read.dataSourceName, &read.tableName, &read.valueColumn, &read.keyColumn,
             &read.extraColumn, &read.firstPointColumn, &read.secondPointColumn})
        buffer.ReadString(*text);
    read.keyColumnType = buffer.ReadInt(16);
    for (std::string* text : {&read.firstSymbolColumn, &read.secondSymbolColumn, &read.objectName})
        buffer.ReadString(*text);
    read.withTable = buffer.ReadByte();
    buffer.ReadString(read.conditionText);
    buffer.ReadString(read.serverName);
    link = std::move(read);
}

void WriteLayerDataLinkRecord(CompoundStream& stream, const LayerDataLink& link)
{
    CRecordBuffer buffer(256);
    // The current version goes out whatever link.version says, and link keeps its own text.
    buffer.WriteStoredString(g_recordVersion);
    buffer.WriteInt(link.layerKind, 16);
    buffer.WriteInt(link.linkType, 16);
    buffer.WriteByte(link.noServer);
    for (const std::string* text : {&link.dataSourceName, &link.tableName, &link.valueColumn, &link.keyColumn,
             &link.extraColumn, &link.firstPointColumn, &link.secondPointColumn})
        buffer.WriteString(*text);
    buffer.WriteInt(link.keyColumnType, 16);
    for (const std::string* text : {&link.firstSymbolColumn, &link.secondSymbolColumn, &link.objectName})
        buffer.WriteString(*text);
    buffer.WriteByte(link.withTable);
    buffer.WriteString(link.conditionText);
    buffer.WriteString(link.serverName);
    WriteRecordStream(stream, buffer);
}
