// The header record of maps of the older layout, read (never written) and converted into a
// MapHeader: its coordinate system is given by a projection code, which the coordinate-system
// library turns into projection settings.
#pragma once

#include <string>

class CompoundStream;
class CRecordBuffer;
struct MapHeader;

// Reads the legacy record into the header, converts its coordinate system and derives the
// extent. Returns 1, or 0 when the projection code is not supported: the map is then shown in a
// default projection, its stored pictures no longer fit it, and message receives the text that
// tells the user so (the caller shows it). Throws 4 for a short record or a bad scrambled
// password, 6 for a record newer than the newest legacy layout, 8 when the centre cannot be
// projected (and 4 for a width or height that is not a positive finite number).
int ReadLegacyHeaderRecord(MapHeader& header, CRecordBuffer& buffer, std::string* message = nullptr);
int ReadLegacyHeaderStream(MapHeader& header, CompoundStream& stream, std::string* message = nullptr);

// The message for a legacy coordinate system that cannot be converted, named by its display text.
std::string UnsupportedProjectionMessage(const std::string& displayText);
