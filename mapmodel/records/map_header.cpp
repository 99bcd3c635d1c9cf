/*
 * Turns a MapHeader into its binary record and back, compares headers, and works out the rectangle
 * the map covers. Saving runs from WriteHeaderStream through WriteHeaderRecord, which fills a
 * CRecordBuffer field by field; loading takes the mirrored path and ends in DeriveMapExtent, since
 * the extent is not in the record. The record carries no field names or tags, so the order of the
 * write calls is the format, and each reader must make the matching calls with the same widths.
 * The version text comes first because the password further on can be unscrambled only with it.
 */
#include "mapmodel/records/map_header.h"

#include "coordsys/map_projection.h"
#include "mapmodel/records/record_stream.h"
#include "mapmodel/records/record_versions.h"
#include "mapmodel/scramble_text.h"
#include "mapmodel/storage_exception.h"
#include "platform/text/stored_text.h"

#include <bit>
#include <cmath>

namespace {

// The record starts with room for the whole header, whose settings hold 40 reals.
constexpr std::int32_t kHeaderCapacity = 2048;

bool SameReal(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

template <std::size_t N> bool SameReals(const std::array<double, N>& a, const std::array<double, N>& b)
{
    for (std::size_t i = 0; i < N; ++i)
        if (!SameReal(a[i], b[i]))
            return false;
    return true;
}

bool IsPositiveLength(double value)
{
    return std::isfinite(value) && value > 0;
}

// Guards both directions: WriteHeaderRecord refuses a size that DeriveMapExtent would reject on
// loading.
bool HasUsableSize(const MapHeader& header)
{
    return IsPositiveLength(header.width) && IsPositiveLength(header.height);
}

// The projection settings in their stored order. The fourth of the seven datum parameters (the
// seventh parameter of the settings) is not stored.
void WriteProjectionSettings(const CProjectionSettings& s, CRecordBuffer& buffer)
{
    // This order is mirrored line by line in ReadProjectionSettings. A field added or moved in one
    // of the two alone shifts everything read after it.
    for (const std::string* text : {&s.key, &s.description, &s.auxiliaryName, &s.projectionKey, &s.unitName})
        buffer.WriteString(*text);
    for (double value : {s.originLongitude, s.originLatitude, s.falseEasting, s.falseNorthing,
             s.scaleReduction, s.unitScale, s.mapScale, s.combinedScale})
        buffer.WriteReal(value, 64);
    for (double value : s.parameters)
        buffer.WriteReal(value, 64);
    buffer.WriteString(s.datumKey);
    buffer.WriteString(s.datumDescription);
    for (double value : s.translations)
        buffer.WriteReal(value, 64);
    for (double value : s.furtherDatumParameters)
        buffer.WriteReal(value, 64);
    buffer.WriteString(s.ellipsoidName);
    buffer.WriteString(s.ellipsoidDescription);
    buffer.WriteReal(s.a, 64);
    buffer.WriteReal(s.b, 64);
}

// Overwrites the settings in place, so a record that ends early leaves the fields before the break
// replaced and the later ones as they were.
void ReadProjectionSettings(CProjectionSettings& s, CRecordBuffer& buffer)
{
    for (std::string* text : {&s.key, &s.description, &s.auxiliaryName, &s.projectionKey, &s.unitName})
        buffer.ReadString(*text);
    for (double* value : {&s.originLongitude, &s.originLatitude, &s.falseEasting, &s.falseNorthing,
             &s.scaleReduction, &s.unitScale, &s.mapScale, &s.combinedScale})
        *value = buffer.ReadReal(64);
    for (double& value : s.parameters)
        value = buffer.ReadReal(64);
    buffer.ReadString(s.datumKey);
    buffer.ReadString(s.datumDescription);
    for (double& value : s.translations)
        value = buffer.ReadReal(64);
    // Not in the record, so it is set to 0; otherwise settings that are read into twice would keep
    // an earlier value.
    s.seventhDatumParameter = 0;
    for (double& value : s.furtherDatumParameters)
        value = buffer.ReadReal(64);
    buffer.ReadString(s.ellipsoidName);
    buffer.ReadString(s.ellipsoidDescription);
    s.a = buffer.ReadReal(64);
    s.b = buffer.ReadReal(64);
}

} // namespace

bool ProjectionSettingsEqual(const CProjectionSettings& a, const CProjectionSettings& b)
{
    // Gathers the 14 single reals, the seventh datum parameter among them although it is not
    // stored. The two parameter arrays are compared separately below.
    auto reals = [](const CProjectionSettings& s) {
        return std::array<double, 14> {s.originLongitude, s.originLatitude, s.falseEasting, s.falseNorthing,
            s.scaleReduction, s.unitScale, s.mapScale, s.combinedScale, s.seventhDatumParameter, s.a, s.b,
            s.translations[0], s.translations[1], s.translations[2]};
    };
    return a.key == b.key && a.description == b.description && a.auxiliaryName == b.auxiliaryName
        && a.projectionKey == b.projectionKey && a.unitName == b.unitName && a.datumKey == b.datumKey
        && a.datumDescription == b.datumDescription && a.ellipsoidName == b.ellipsoidName
        && a.ellipsoidDescription == b.ellipsoidDescription && SameReals(reals(a), reals(b))
        && SameReals(a.parameters, b.parameters)
        && SameReals(a.furtherDatumParameters, b.furtherDatumParameters);
}

bool operator==(const MapHeader& a, const MapHeader& b)
{
    // The carried real is a float, so its 32 bits are compared directly. The extent takes part
    // too: a header whose extent has not been derived differs from the same header after reading.
    return a.version == b.version && a.title == b.title
        && std::bit_cast<std::uint32_t>(a.carriedReal) == std::bit_cast<std::uint32_t>(b.carriedReal)
        && a.backgroundColor == b.backgroundColor && a.carriedInteger == b.carriedInteger
        && SameReals(std::array {a.centreLongitude, a.centreLatitude, a.width, a.height},
            std::array {b.centreLongitude, b.centreLatitude, b.width, b.height})
        && ProjectionSettingsEqual(a.settings, b.settings) && SameReals(a.extent, b.extent)
        && a.password == b.password;
}

void WriteHeaderRecord(MapHeader& header, CRecordBuffer& buffer)
{
    // Checked before anything is changed, so a refused header keeps its version and the buffer
    // receives nothing.
    if (!HasUsableSize(header))
        throw CStorageException(CStorageException::kWriteFailed);
    // Must come before the password is written, because the scrambling below is keyed with this
    // version and the reader uses the one stored in the record.
    header.version = g_mapHeaderVersion;
    buffer.WriteStoredString(header.version);
    buffer.WriteString(header.title);
    buffer.WriteReal(header.carriedReal, 32);
    // Only the low 16 bits are kept, and ReadInt(16) returns them unsigned: 300 comes back as 300,
    // but -1 comes back as 65535.
    buffer.WriteInt(header.backgroundColor, 16);
    buffer.WriteInt(header.carriedInteger, 16);
    for (double value : {header.centreLongitude, header.centreLatitude, header.width, header.height})
        buffer.WriteReal(value, 64);
    // The password is converted to the stored text encoding first and scrambled second;
    // ReadHeaderRecord undoes the two steps in reverse. The hex text is written as it stands,
    // without another conversion.
    buffer.WriteStoredString(ScrambleToHex(Utf8ToStored(header.password), header.version));
    WriteProjectionSettings(header.settings, buffer);
}

void WriteHeaderStream(MapHeader& header, CompoundStream& stream)
{
    // The capacity is only a starting size; long texts make the buffer grow.
    CRecordBuffer buffer(kHeaderCapacity);
    WriteHeaderRecord(header, buffer);
    WriteRecordStream(stream, buffer);
}

void ReadHeaderRecord(MapHeader& header, CRecordBuffer& buffer)
{
    header.version = ReadRecordVersion(buffer, g_mapHeaderVersion).GetText();
    ReadHeaderSharedFields(header, buffer);
    std::string stored;
    buffer.ReadStoredString(stored);
    ReadProjectionSettings(header.settings, buffer);
    // The scrambled password lies before the projection settings in the record but is decoded
    // after them, so a password that fails to decode leaves the settings already filled in.
    auto plain = UnscrambleHex(stored, header.version);
    if (!plain)
        throw CStorageException(CStorageException::kReadFailed);
    header.password = StoredToUtf8(*plain);
    // Comes last because it needs the centre, the size and the settings, all read by now.
    DeriveMapExtent(header);
}

void ReadHeaderSharedFields(MapHeader& header, CRecordBuffer& buffer)
{
    buffer.ReadString(header.title);
    // ReadReal widens the stored float to double, so narrowing it again loses nothing.
    header.carriedReal = static_cast<float>(buffer.ReadReal(32));
    header.backgroundColor = buffer.ReadInt(16);
    header.carriedInteger = buffer.ReadInt(16);
    for (double* value : {&header.centreLongitude, &header.centreLatitude, &header.width, &header.height})
        *value = buffer.ReadReal(64);
}

void ReadHeaderStream(MapHeader& header, CompoundStream& stream)
{
    CRecordBuffer buffer = ReadRecordStream(stream);
    ReadHeaderRecord(header, buffer);
}

void DeriveMapExtent(MapHeader& header)
{
    if (!HasUsableSize(header))
        throw CStorageException(CStorageException::kReadFailed);
    int result = 0;
    // The constructor reports failure through result, where 0 means success. The test below looks
    // at it first, so Forward is not called on a projection that could not be built.
    const CMapProjection projection(header.settings, result);
    double x = 0;
    double y = 0;
    // Forward takes latitude before longitude, the opposite of the order in which the record holds
    // the centre.
    if (result != 0 || projection.Forward(header.centreLatitude, header.centreLongitude, x, y) != 0)
        throw CStorageException(CStorageException::kCentreNotProjected);
    // Half the size is laid off on each side of the projected centre: with x 5000, y 2000, width
    // 300 and height 200 the extent is 4850, 1900, 5150, 2100. A throw above leaves the previous
    // extent in place.
    header.extent
        = {x - header.width / 2, y - header.height / 2, x + header.width / 2, y + header.height / 2};
}
