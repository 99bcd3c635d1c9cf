// A map layer's two records: its settings (name, credentials, whether its picture is kept in
// the map file, visibility, how its classification is chosen, selectability, draw order) and its
// data link (the layer kind and where its data comes from at its data source), each stored in a
// stream of the layer's storage.
#pragma once

#include <cstdint>
#include <string>

class CompoundStream;

struct LayerSettings {
    std::string version;
    std::string name;
    std::int32_t askForCredentials = 0;
    // Entered in the credentials dialog for this run of the program; never stored.
    std::string enteredUserName;
    std::string enteredPassword;
    // Sent with each request; stored scrambled in map files.
    std::string storedPassword;
    // 1: the picture is kept in the map file; 0: it is fetched for the visible area.
    std::int32_t pictureStored = 0;
    std::int32_t visible = 1;
    // 0 the first classification, 1 by map scale, 2 by visible width.
    std::int32_t selectionMode = 0;
    std::int32_t selectable = 1;
    std::int32_t textLayer = 0;
    std::int32_t option = 0;
    double drawOrder = 1.0;
    std::int32_t reservedFlag = 0;
    std::int32_t reservedValue = 0;

    friend bool operator==(const LayerSettings&, const LayerSettings&) = default;
};

// Layer kinds as the data link stores them.
enum LayerKind : std::int32_t {
    kPictureSymbolLayerKind = 1,
    kFontSymbolLayerKind = 2,
    kLineLayerKind = 3,
    kAreaLayerKind = 4,
    kTextLayerKind = 10,
};

// How the layer's objects are found at the data source.
enum LayerLinkType : std::int32_t { kNoLink = 0, kTableLink = 1, kObjectLink = 2 };

struct LayerDataLink {
    std::string version;
    std::int32_t layerKind = kTextLayerKind;
    std::int32_t linkType = kNoLink;
    std::int32_t noServer = 0;
    std::string dataSourceName;
    std::string tableName;
    std::string valueColumn;
    std::string keyColumn;
    std::string extraColumn;
    std::string firstPointColumn;
    std::string secondPointColumn;
    std::int32_t keyColumnType = 0;
    std::string firstSymbolColumn;
    std::string secondSymbolColumn;
    std::string objectName;
    std::int32_t withTable = 0;
    std::string conditionText;
    std::string serverName;

    friend bool operator==(const LayerDataLink&, const LayerDataLink&) = default;
};

void CopyLayerDataLink(LayerDataLink& destination, const LayerDataLink& source);

// One record per stream. Reading throws CStorageException 4 (size, bytes, a short record) or 6
// (newer than this program); writing throws 5. The entered user name and password are neither
// read nor written. The stored password is written scrambled when withPassword is set, else
// empty; it is read back plain.
void ReadLayerSettingsRecord(CompoundStream& stream, LayerSettings& settings);
void WriteLayerSettingsRecord(CompoundStream& stream, LayerSettings& settings, bool withPassword);
void ReadLayerDataLinkRecord(CompoundStream& stream, LayerDataLink& link);
void WriteLayerDataLinkRecord(CompoundStream& stream, const LayerDataLink& link);
