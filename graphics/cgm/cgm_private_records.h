// The program's own CGM records: the ESCAPE texts that carry what plain CGM attributes cannot
// (text weight and italic flag, the symbol library of the placements that follow, the use-own
// flag and interior style of override sets), the symbol placement GDP and the APPLICATION
// DATA identifiers of groups. The writer formats and every reader parses them here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class CCgmReader;

inline constexpr int kCgmPrivateEscapeId = -27473;
inline constexpr int kCgmSymbolPlacementGdpId = -27483;

enum CgmApplicationDataId : int {
    kCgmGroupBegin = 0,
    kCgmGroupEnd = 1,
    kCgmFeatureKeyValue = 2,
    kCgmFeatureSizeAngle = 3,
    kCgmLegacyRecords = 27452, // "ENOS", "ENOE", "ENAB" texts of older files
};

enum class CgmEscapeKind { kWeight, kItalic, kLibrary, kUseOwn, kInteriorStyle };

struct CgmEscapeRecord {
    CgmEscapeKind kind = CgmEscapeKind::kWeight;
    int value = 0; // weight, italic flag, use-own flag or interior style
    std::string library; // the library's file name (stored bytes) of a library record
};

// The text of a record, without its terminating zero (the writer adds it): a 2-character
// record key, a 2-character field key, then the value.
std::string FormatCgmEscapeRecord(CgmEscapeKind kind, int value);
std::string FormatCgmLibraryRecord(std::string_view libraryFileName);

// Reads a record's text (a terminating zero and what follows it are ignored); none for texts
// with another key, an unknown field key or a value that does not read.
std::optional<CgmEscapeRecord> ParseCgmEscapeRecord(std::string_view text);
// The record of the ESCAPE element the reader has just read, when it is one of the program's
// own; none for another identifier or a record that does not parse.
std::optional<CgmEscapeRecord> ReadCgmEscapeElement(const CCgmReader& reader);
