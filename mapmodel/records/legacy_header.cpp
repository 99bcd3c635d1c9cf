/*
 * Reads the header record of the older map layout and converts it into a MapHeader. Each read
 * moves on in the buffer, so the steps run in stored order: version, shared fields, coordinate
 * system, password. Only then is the projection code converted and the extent derived from the
 * resulting settings.
 */
#include "mapmodel/records/legacy_header.h"

#include "coordsys/projection_settings.h"
#include "mapmodel/records/map_header.h"
#include "mapmodel/records/record_stream.h"
#include "mapmodel/records/record_versions.h"
#include "mapmodel/scramble_text.h"
#include "mapmodel/storage_exception.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/resource_text.h"
#include "platform/text/stored_text.h"

namespace {

// The legacy coordinate-system texts had room for 64 bytes.
constexpr std::size_t kLegacyTextBytes = 64;

std::string ReadLegacyText(CRecordBuffer& buffer)
{
    std::string stored;
    buffer.ReadStoredString(stored);
    // The cut is made on the stored bytes, before the conversion, since the limit counts those;
    // the UTF-8 text may be longer.
    if (stored.size() > kLegacyTextBytes)
        stored.resize(kLegacyTextBytes);
    return StoredToUtf8(stored);
}

// Fields 10 to 25: the coordinate-system definition. Fields the conversion does not use are read
// and dropped.
LegacyProjectionRecord ReadLegacyProjection(CRecordBuffer& buffer, std::string& displayText)
{
    LegacyProjectionRecord record;
    record.name = ReadLegacyText(buffer);
    displayText = ReadLegacyText(buffer);
    record.projectionCode = buffer.ReadInt(16);
    // Read only to move past it. Leaving out any of these bare reads would shift the fields after
    // it, the password included.
    buffer.ReadInt(16);
    record.datumCode = buffer.ReadInt(16);
    record.originLatitude = buffer.ReadReal(64);
    record.firstStandardParallel = buffer.ReadReal(64);
    record.secondStandardParallel = buffer.ReadReal(64);
    record.originLongitude = buffer.ReadReal(64);
    buffer.ReadReal(64);
    buffer.ReadReal(64);
    record.scaleFactor = buffer.ReadReal(64);
    record.extraValue = buffer.ReadReal(64);
    record.falseEasting = buffer.ReadReal(64);
    record.falseNorthing = buffer.ReadReal(64);
    buffer.ReadReal(64);
    return record;
}

// Field 26: absent before the layer-settings version, plain text before the scrambled-password
// version, scrambled from then on.
std::string ReadLegacyPassword(CRecordBuffer& buffer, const CVersionNumber& version)
{
    // Tested before any read, because the older record has no such field to consume.
    if (!version.IsGreaterOrEqual(g_layerSettingsVersion))
        return {};
    std::string stored;
    buffer.ReadStoredString(stored);
    if (!version.IsGreaterOrEqual(g_scrambledPasswordVersion))
        return StoredToUtf8(stored);
    // The record's own version text goes into the unscrambling, so the version has to be read
    // first. Text that cannot be unscrambled ends the read; an empty password instead would make
    // CMapData::ReadFile open the map without asking.
    auto plain = UnscrambleHex(stored, version.GetText());
    if (!plain)
        throw CStorageException(CStorageException::kReadFailed);
    return StoredToUtf8(*plain);
}

} // namespace

std::string UnsupportedProjectionMessage(const std::string& displayText)
{
    return FormatResourceString(kMsgLegacyProjectionUnsupported, {displayText});
}

int ReadLegacyHeaderRecord(MapHeader& header, CRecordBuffer& buffer, std::string* message)
{
    CVersionNumber version = ReadRecordVersion(buffer, g_accessEntryVersion);
    header.version = version.GetText();
    ReadHeaderSharedFields(header, buffer);
    std::string displayText;
    LegacyProjectionRecord projection = ReadLegacyProjection(buffer, displayText);
    header.password = ReadLegacyPassword(buffer, version);

    int supported = header.settings.SetFromProjectionCode(projection);
    if (!supported && message)
        *message = UnsupportedProjectionMessage(displayText);
    // Runs for an unsupported code too, and after the settings are final, because the extent
    // depends on the projection.
    DeriveMapExtent(header);
    return supported;
}

int ReadLegacyHeaderStream(MapHeader& header, CompoundStream& stream, std::string* message)
{
    CRecordBuffer buffer = ReadRecordStream(stream);
    return ReadLegacyHeaderRecord(header, buffer, message);
}
