#include "coordsys/projections/grid_convergence.h"

double GridNorthConvergence(const DerivedConstants& c, ConvertOperation forward, ConvertOperation inverse,
    const CoordinatePair& position, ConvergenceAzimuth azimuth, bool withScaleReduction)
{
    const double radius = withScaleReduction ? c.common.scaledRadiusReduced : c.common.scaledRadius;
    CoordinatePair grid {};
    forward(c, grid, position);
    CoordinatePair base {};
    inverse(c, base, grid);
    grid[1] += kConvergenceStep * radius;
    CoordinatePair moved {};
    inverse(c, moved, grid);
    if (azimuth == ConvergenceAzimuth::sphere) {
        return Degrees(SphericalAzimuth(base, moved));
    }
    double distance = 0.0;
    return VincentyInverse(c.common.a, c.common.es, base, moved, distance);
}
