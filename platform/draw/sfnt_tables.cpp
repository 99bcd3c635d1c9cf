/*
 * Decodes font metrics and advance widths from raw big-endian table bytes, and reorders a
 * collection's face offsets in place. The small readers check bounds and return nullopt past the
 * end, so a short or empty table shows up as absent fields. The callers decide which absences are
 * fatal and which have a fallback.
 */
#include "platform/draw/sfnt_tables.h"

#include <algorithm>

namespace {

std::optional<unsigned> ReadU16(std::span<const std::uint8_t> b, size_t at)
{
    if (at + 2 > b.size())
        return std::nullopt;
    return static_cast<unsigned>(b[at] << 8 | b[at + 1]);
}

std::optional<int> ReadS16(std::span<const std::uint8_t> b, size_t at)
{
    // The cast through int16_t restores the sign: bytes FF 38 read as 65336 and become -200.
    const auto u = ReadU16(b, at);
    if (!u)
        return std::nullopt;
    return static_cast<int>(static_cast<std::int16_t>(*u));
}

std::optional<std::uint32_t> ReadU32(std::span<const std::uint8_t> b, size_t at)
{
    if (at + 4 > b.size())
        return std::nullopt;
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// Field offsets of the tables.
constexpr size_t kHeadUnitsPerEm = 18, kHeadMacStyle = 44;
constexpr size_t kHheaAscender = 4, kHheaDescender = 6, kHheaLineGap = 8, kHheaAdvanceWidthMax = 10,
                 kHheaNumberOfHMetrics = 34;
constexpr size_t kOs2AvgCharWidth = 2, kOs2WeightClass = 4, kOs2FsSelection = 62, kOs2WinAscent = 74,
                 kOs2WinDescent = 76;

} // namespace

std::optional<SfntMetrics> ReadSfntMetrics(
    std::span<const std::uint8_t> head, std::span<const std::uint8_t> hhea, std::span<const std::uint8_t> os2)
{
    const auto unitsPerEm = ReadU16(head, kHeadUnitsPerEm);
    const auto macStyle = ReadU16(head, kHeadMacStyle);
    const auto ascender = ReadS16(hhea, kHheaAscender);
    const auto descender = ReadS16(hhea, kHheaDescender);
    const auto lineGap = ReadS16(hhea, kHheaLineGap);
    const auto advanceMax = ReadU16(hhea, kHheaAdvanceWidthMax);
    // These head and hhea fields are required, whereas each os2 field read below has a fallback,
    // so an empty os2 span is acceptable.
    if (!unitsPerEm || !macStyle || !ascender || !descender || !lineGap || !advanceMax)
        return std::nullopt;
    if (*unitsPerEm < 16 || *unitsPerEm > 16384)
        return std::nullopt;

    SfntMetrics m;
    m.unitsPerEm = static_cast<int>(*unitsPerEm);
    m.maxCharWidth = static_cast<int>(*advanceMax);
    m.italic = (*macStyle & 2) != 0;
    m.ascent = *ascender;
    // hhea measures the descender upwards from the baseline, usually negative; the sign is turned
    // so that -200 becomes a descent of 200.
    m.descent = -*descender;

    const auto winAscent = ReadU16(os2, kOs2WinAscent);
    const auto winDescent = ReadU16(os2, kOs2WinDescent);
    // The two Windows values replace the hhea pair together or not at all, so ascent and descent
    // come from one source.
    if (winAscent && winDescent && *winAscent + *winDescent > 0) {
        m.ascent = static_cast<int>(*winAscent);
        m.descent = static_cast<int>(*winDescent);
    }
    if (const auto avg = ReadS16(os2, kOs2AvgCharWidth); avg && *avg > 0)
        m.averageCharWidth = *avg;
    else
        m.averageCharWidth = m.unitsPerEm / 2;
    if (const auto weight = ReadU16(os2, kOs2WeightClass))
        m.weightClass = static_cast<int>(*weight);
    if (const auto selection = ReadU16(os2, kOs2FsSelection))
        m.italic = (*selection & 1) != 0;

    const int hheaHeight = *ascender - *descender;
    // Line gap already taken up by a taller ascent plus descent is not counted twice. With hhea
    // 800 and -200, gap 200 and Windows values 900 and 250, the leading is 200 - (1150 - 1000) =
    // 50; a larger excess gives 0.
    m.externalLeading = std::max(0, *lineGap - ((m.ascent + m.descent) - hheaHeight));
    if (m.ascent + m.descent <= 0)
        return std::nullopt;
    return m;
}

std::vector<std::uint16_t> ReadAdvanceWidths(std::span<const std::uint8_t> hhea, std::span<const std::uint8_t> hmtx)
{
    const auto count = ReadU16(hhea, kHheaNumberOfHMetrics);
    // Each record takes four bytes, the advance in the first two. Checking the whole array here is
    // what allows the loop to dereference ReadU16 without a test.
    if (!count || *count == 0 || size_t(*count) * 4 > hmtx.size())
        return {};
    std::vector<std::uint16_t> advances(*count);
    for (size_t i = 0; i < advances.size(); ++i)
        advances[i] = static_cast<std::uint16_t>(*ReadU16(hmtx, 4 * i));
    return advances;
}

bool MoveCollectionFaceFirst(std::span<std::uint8_t> file, int faceIndex)
{
    const auto tag = ReadU32(file, 0);
    const auto count = ReadU32(file, 8);
    if (!tag || *tag != 0x74746366u || !count || faceIndex < 0 || std::uint32_t(faceIndex) >= *count)
        return false;
    const size_t first = 12;
    const size_t wanted = first + 4 * size_t(faceIndex);
    if (wanted + 4 > file.size())
        return false;
    // Only the two four-byte offsets trade places, so a reader that opens the first face gets the
    // wanted one; no table data moves. For faceIndex 2 the entry at byte 20 is exchanged with the
    // one at 12.
    std::swap_ranges(file.begin() + first, file.begin() + first + 4, file.begin() + wanted);
    return true;
}
