/*
 * Builds and parses the short texts that travel inside CGM ESCAPE elements. A record is the key
 * MD, a field key and then a decimal number or a library file name, so weight 700 becomes
 * MDTW1700. Formatting and parsing share the same key constants, which keeps the two directions in
 * step. Reading an element checks the escape identifier first and only then hands its string to
 * the parser.
 */
#include "graphics/cgm/cgm_private_records.h"

#include "graphics/cgm/cgm_parameter_cursor.h"

#include <charconv>

namespace {

constexpr std::string_view kRecordKey = "MD";
// Field keys and the small number that follows them: 1 for text and library records,
// 2 for the override records, whose value carries a letter naming the field.
constexpr std::string_view kWeightKey = "TW1";
constexpr std::string_view kItalicKey = "TI1";
constexpr std::string_view kLibraryKey = "SL1";
constexpr std::string_view kUseOwnKey = "SO2U";
constexpr std::string_view kInteriorKey = "SO2I";

std::string_view KeyOf(CgmEscapeKind kind)
{
    switch (kind) {
    case CgmEscapeKind::kWeight:
        return kWeightKey;
    case CgmEscapeKind::kItalic:
        return kItalicKey;
    case CgmEscapeKind::kLibrary:
        return kLibraryKey;
    case CgmEscapeKind::kUseOwn:
        return kUseOwnKey;
    default:
        return kInteriorKey;
    }
}

std::optional<int> ReadInteger(std::string_view text)
{
    int value = 0;
    // Reading stops at the first character that cannot continue the number, so 12x gives 12. No
    // digits at all, or a number too large for int, gives none.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data())
        return std::nullopt;
    return value;
}

} // namespace

std::string FormatCgmEscapeRecord(CgmEscapeKind kind, int value)
{
    // A library record carries a name instead of a number, so value is dropped here and the name
    // stays empty.
    if (kind == CgmEscapeKind::kLibrary)
        return FormatCgmLibraryRecord({});
    std::string text(kRecordKey);
    text += KeyOf(kind);
    text += std::to_string(value);
    return text;
}

std::string FormatCgmLibraryRecord(std::string_view libraryFileName)
{
    std::string text(kRecordKey);
    text += kLibraryKey;
    text += libraryFileName; // from the sixth character on
    return text;
}

std::optional<CgmEscapeRecord> ParseCgmEscapeRecord(std::string_view text)
{
    text = text.substr(0, text.find('\0'));
    if (text.substr(0, kRecordKey.size()) != kRecordKey)
        return std::nullopt;
    const std::string_view body = text.substr(kRecordKey.size());
    for (const CgmEscapeKind kind : {CgmEscapeKind::kWeight, CgmEscapeKind::kItalic, CgmEscapeKind::kLibrary,
             CgmEscapeKind::kUseOwn, CgmEscapeKind::kInteriorStyle}) {
        const std::string_view key = KeyOf(kind);
        // The whole key is compared because SO2U and SO2I differ only in their last character.
        if (body.substr(0, key.size()) != key)
            continue;
        CgmEscapeRecord record;
        record.kind = kind;
        if (kind == CgmEscapeKind::kLibrary) {
            record.library = std::string(body.substr(key.size()));
            return record;
        }
        const std::optional<int> value = ReadInteger(body.substr(key.size()));
        if (!value)
            return std::nullopt;
        record.value = *value;
        return record;
    }
    return std::nullopt;
}

// The element class is not checked here, so call this only while the reader stands on an ESCAPE
// element.
std::optional<CgmEscapeRecord> ReadCgmEscapeElement(const CCgmReader& reader)
{
    CCgmParameterCursor cursor(reader);
    if (cursor.Integer() != kCgmPrivateEscapeId)
        return std::nullopt;
    const std::string_view text = cursor.String();
    if (cursor.Failed())
        return std::nullopt;
    return ParseCgmEscapeRecord(text);
}
