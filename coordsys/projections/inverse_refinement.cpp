/*
 * Corrects an inverse by repeated projection and comparison, stopping when the miss on the grid is
 * within tolerance or the corrections run out, without telling the caller which.
 */
#include "coordsys/projections/inverse_refinement.h"

#include <cmath>

void RefineInverse(const DerivedConstants& c, ConvertOperation forward, ConvertOperation seriesInverse,
    const CoordinatePair& grid, CoordinatePair& position)
{
    const CoordinatePair first = position;
    const double tolerance = kInverseTolerance * std::fabs(c.common.combinedScale);
    for (int i = 0; i < kInverseRefinements; ++i) {
        CoordinatePair reached {};
        forward(c, reached, position);
        const double miss = std::hypot(reached[0] - grid[0], reached[1] - grid[1]);
        // Negated so that a NaN miss also ends the loop.
        if (!(miss > tolerance)) {
            return;
        }
        CoordinatePair back {};
        seriesInverse(c, back, reached);
        // Longitudes of 179.9 and -179.9 differ by -0.2 here, not by 359.8.
        position[0] += std::remainder(first[0] - back[0], 360.0);
        position[1] += first[1] - back[1];
    }
}
