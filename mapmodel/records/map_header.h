// What applies to a whole map: title, background colour, the area it covers (centre in
// geographic coordinates, width and height in map units), its coordinate system and its password,
// with the header record that stores them.
#pragma once

#include "coordsys/projection_settings.h"

#include <array>
#include <cstdint>
#include <string>

class CompoundStream;
class CRecordBuffer;

struct MapHeader {
    // The version text of the record read, or the current one once written; it also keys the
    // scrambling of the stored password.
    std::string version;
    std::string title;
    // Read, kept and written back without being interpreted.
    float carriedReal = 0;
    // An index into the shared colour table, stored in 16 bits.
    std::int32_t backgroundColor = 0;
    // Read, kept and written back without being interpreted; stored in 16 bits.
    std::int32_t carriedInteger = 0;
    double centreLongitude = 0;
    double centreLatitude = 0;
    double width = 0;
    double height = 0;
    CProjectionSettings settings;
    // Minimum x, minimum y, maximum x, maximum y in map coordinates; derived on reading, never
    // stored.
    std::array<double, 4> extent {};
    // Plain text in memory; empty means no password.
    std::string password;
};

// Every field, the projection settings field by field (reals compared bit for bit, so that NaN
// equals NaN).
bool operator==(const MapHeader& a, const MapHeader& b);
bool ProjectionSettingsEqual(const CProjectionSettings& a, const CProjectionSettings& b);

// The header record. Writing sets the header's version to the current one and stores the
// password scrambled with it; it throws 5 for a width or height that is not a positive finite
// number (a map so written could not be opened again) or when the record cannot be written.
void WriteHeaderRecord(MapHeader& header, CRecordBuffer& buffer);
void WriteHeaderStream(MapHeader& header, CompoundStream& stream);
// Reading fills the header (which stays partly filled after a failure) and derives the extent.
// Throws 4 for a short record, a password that is not scrambled text or a width or height that
// is not a positive finite number, 6 for a newer record, 8 when the coordinate system cannot be
// built or the centre cannot be projected. Bytes after the last field are ignored.
void ReadHeaderRecord(MapHeader& header, CRecordBuffer& buffer);
void ReadHeaderStream(MapHeader& header, CompoundStream& stream);

// Fields 2 to 9, which the legacy header shares: title, the carried real, the background colour,
// the carried integer, centre, width and height.
void ReadHeaderSharedFields(MapHeader& header, CRecordBuffer& buffer);

// The header's extent from its projected centre, width and height. Throws 4 for a width or
// height that is not a positive finite number, 8 when the coordinate system cannot be built or
// the centre cannot be projected.
void DeriveMapExtent(MapHeader& header);
