/*
 * Maps a hatch style to a constant 8 x 8 mask and tests single pixels against it. The masks are
 * static, so a returned reference stays valid for the whole run.
 */
#include "platform/draw/hatch_patterns.h"

namespace {

constexpr HatchMask kHorizontal = {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00};
constexpr HatchMask kVertical = {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08};
constexpr HatchMask kFalling = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
constexpr HatchMask kRising = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
constexpr HatchMask kCross = {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08};
constexpr HatchMask kDiagonalCross = {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81};

} // namespace

const HatchMask& HatchMaskOf(HatchStyle style)
{
    switch (style) {
    case HatchStyle::Horizontal:
        return kHorizontal;
    case HatchStyle::Vertical:
        return kVertical;
    case HatchStyle::FallingDiagonal:
        return kFalling;
    case HatchStyle::RisingDiagonal:
        return kRising;
    case HatchStyle::Cross:
        return kCross;
    case HatchStyle::DiagonalCross:
        return kDiagonalCross;
    }
    return kHorizontal;
}

bool HatchCovers(HatchStyle style, int x, int y)
{
    const HatchMask& mask = HatchMaskOf(style);
    // The unsigned casts keep the pattern repeating across negative coordinates: x = -1 gives
    // column 7, the lowest bit. Column 4 is shifted by 7 - 4 = 3, which is where 0x08 has its bit.
    return (mask[static_cast<unsigned>(y) & 7] >> (7 - (static_cast<unsigned>(x) & 7))) & 1;
}
