// Makes a family's series inverse the inverse of its own forward series, as the two are
// truncated apart (the transverse Mercator's classic pair already differ by 0.4 mm at 3 degrees
// from the central meridian). Each correction adds the series inverse's change between the
// wanted grid point and the forward of the estimate.
#pragma once

#include "coordsys/coordinate_system.h"

// position holds the series inverse of grid on entry and the corrected position on return.
void RefineInverse(const DerivedConstants& c, ConvertOperation forward, ConvertOperation seriesInverse,
    const CoordinatePair& grid, CoordinatePair& position);

inline constexpr int kInverseRefinements = 6;
inline constexpr double kInverseTolerance = 1e-7; // metres on the ground
