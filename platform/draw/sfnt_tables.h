// The few TrueType table fields the device context measures text with, read from the raw
// table bytes with every read bounds-checked; and the face of a font collection moved to the
// front, so that a loader that takes the first face takes the one asked for.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Font units. Ascent and descent are the Windows line metrics (OS/2 winAscent and
// winDescent; the hhea ones when OS/2 lacks them); externalLeading is the part of the hhea
// line gap that the Windows metrics do not already cover.
struct SfntMetrics {
    int unitsPerEm = 0;
    int ascent = 0;
    int descent = 0;
    int externalLeading = 0;
    int averageCharWidth = 0;
    int maxCharWidth = 0;
    int weightClass = 400;
    bool italic = false;
};

// Nothing when head or hhea is missing, short or implausible; OS/2 may be empty.
std::optional<SfntMetrics> ReadSfntMetrics(std::span<const std::uint8_t> head, std::span<const std::uint8_t> hhea,
    std::span<const std::uint8_t> os2);

// The advance width of every glyph with a horizontal metric (hhea numberOfHMetrics of them;
// later glyphs share the last one). Empty when the tables are missing or short.
std::vector<std::uint16_t> ReadAdvanceWidths(std::span<const std::uint8_t> hhea, std::span<const std::uint8_t> hmtx);

// For a collection ('ttcf') whose face index exists: swaps that face's offset with the
// first one's in place and answers true. False, with the bytes unchanged, for anything else.
bool MoveCollectionFaceFirst(std::span<std::uint8_t> file, int faceIndex);
