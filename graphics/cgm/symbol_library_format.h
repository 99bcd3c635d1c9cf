// What the symbol parser and the CGM writer agree on: the unit square of a symbol mapped onto
// the VDC extent (0, 0)-(32767, 32767), the unit of absolute widths and the limits of one
// element.
#pragma once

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
