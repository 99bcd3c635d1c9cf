// What the symbol parser and the CGM writer agree on: the unit square of a symbol mapped onto
// the VDC extent (0, 0)-(32767, 32767), the unit of absolute widths, the limits of one element
// and the mappings from CGM attribute values to the library's.
#pragma once

#include <cmath>
#include <cstddef>

inline constexpr double kSymbolCoordinateFactor = 1.0 / 32767.0;
inline constexpr float kSymbolDefaultTextHeight = 327.67f; // one hundredth of the default extent
// Absolute widths (width mode 1) are counted in tenths of a millimetre.
inline constexpr double kCgmWidthUnitMm = 0.1;
// Millimetres per VDC unit of pictures in abstract scaling mode.
inline constexpr double kSymbolAbstractMillimetresPerVdc = 254.0 / 32767.0;
inline constexpr size_t kSymbolMaxPoints = 16384;
inline constexpr size_t kSymbolMaxRings = 2048;
// Bytes of one element gathered across partitions: room for the largest point list.
inline constexpr size_t kSymbolMaxElementBytes = kSymbolMaxPoints * 3 * 8;

// Rounded to nearest, so that a width written and read again stays the same.
inline int SymbolWidth(double value, double metricScaleFactor)
{
    const double width = value * metricScaleFactor / kCgmWidthUnitMm;
    return std::isfinite(width) && std::fabs(width) < 1e9 ? int(std::lround(width)) : 0;
}

// CGM line and edge types 1-5 to 0-4; the program's own types, written as -5 to -14, back to
// 5-14 (so that a symbol keeps its dash pattern when saved again); anything else is solid.
inline int SymbolLineType(int cgmType)
{
    if (cgmType >= 1 && cgmType <= 5)
        return cgmType - 1;
    return cgmType <= -5 && cgmType >= -14 ? -cgmType : 0;
}

// CGM 0 hollow, 1 solid, 2 pattern, 3 hatch.
inline int SymbolInteriorStyle(int cgmStyle)
{
    switch (cgmStyle) {
    case 1:
        return 1;
    case 2:
        return 3;
    case 3:
        return 2;
    default:
        return 0;
    }
}

// CGM 1 left, 2 centre, 3 right.
inline int SymbolHorizontalAlignment(int cgm)
{
    return cgm >= 1 && cgm <= 3 ? cgm - 1 : 0;
}

// CGM 0 normal (baseline), 1 top, 2 cap, 3 half, 4 base; anything else bottom.
inline int SymbolVerticalAlignment(int cgm)
{
    switch (cgm) {
    case 0:
        return 1;
    case 1:
        return 4;
    case 2:
        return 3;
    case 3:
        return 2;
    case 4:
        return 1;
    default:
        return 0;
    }
}
