/*
 * Measures the direction of grid north at a position by projecting it, stepping up and down the
 * grid, and averaging the azimuths from the middle point to the two ends once all three have come
 * back through the inverse.
 */
#include "coordsys/projections/grid_convergence.h"

#include <cmath>

namespace {

double AzimuthDegrees(const CommonConstants& c, const CoordinatePair& from, const CoordinatePair& to,
    ConvergenceAzimuth azimuth)
{
    if (azimuth == ConvergenceAzimuth::sphere) {
        return Degrees(SphericalAzimuth(from, to));
    }
    double distance = 0.0;
    return VincentyInverse(c.a, c.es, from, to, distance);
}

} // namespace

double GridNorthConvergence(const DerivedConstants& c, ConvertOperation forward, ConvertOperation inverse,
    const CoordinatePair& position, ConvergenceAzimuth azimuth, bool withScaleReduction)
{
    const double step
        = kConvergenceStep * (withScaleReduction ? c.common.scaledRadiusReduced : c.common.scaledRadius);
    CoordinatePair grid {};
    forward(c, grid, position);
    CoordinatePair base {}, up {}, down {};
    inverse(c, base, grid);
    inverse(c, up, {grid[0], grid[1] + step});
    inverse(c, down, {grid[0], grid[1] - step});
    const double ahead = AzimuthDegrees(c.common, base, up, azimuth);
    // The half turn makes the backward azimuth comparable with the forward one: azimuths of 1 and
    // -178 degrees become 1 and 2, and the result is 1.5.
    const double behind = AzimuthDegrees(c.common, base, down, azimuth) + 180.0;
    // The two agree to a small angle: average them across the wrap at 180 degrees.
    return ahead + std::remainder(behind - ahead, 360.0) / 2.0;
}
