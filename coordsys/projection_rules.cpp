/*
 * Prepares the constants that projection families build on, and measures convergence and point
 * scale by trial. The two numerical functions know nothing of a projection's formulas: they run
 * the family's own operations on points a small step apart and compare the grid with the ground.
 * Both read radii that MakeCommonConstants derived, so those constants must be filled first.
 */
#include "coordsys/projection_rules.h"

#include <algorithm>
#include <cmath>

CommonConstants MakeCommonConstants(const CoordinateSystem& cs)
{
    const CoordinateSystemDefinition& d = cs.definition;
    CommonConstants c {};
    c.lon0 = Radians(d.originLongitude);
    c.lat0 = Radians(d.originLatitude);
    c.falseEasting = d.falseEasting;
    c.falseNorthing = d.falseNorthing;
    c.combinedScale = d.combinedScale;
    c.scaleReduction = d.scaleReduction;
    c.a = cs.datum.a;
    c.e = cs.datum.e;
    c.es = c.e * c.e;
    c.scaledRadius = c.a * c.combinedScale;
    c.scaledRadiusReduced = c.scaledRadius * c.scaleReduction;
    return c;
}

double NumericalConvergence(const DerivedConstants& c, ConvertOperation forward, ConvertOperation inverse,
    const CoordinatePair& position, ConvergenceAzimuth azimuth, bool withScaleReduction)
{
    const double radius = withScaleReduction ? c.common.scaledRadiusReduced : c.common.scaledRadius;
    CoordinatePair grid {};
    forward(c, grid, position);
    // With a scaled radius of 6378137 this step is about 6.4 grid units.
    grid[1] += kConvergenceStep * radius;
    CoordinatePair moved {};
    inverse(c, moved, grid);
    // Both branches return degrees: the spherical azimuth arrives in radians and is converted, the
    // geodesic one is in degrees already.
    if (azimuth == ConvergenceAzimuth::sphere) {
        return Degrees(SphericalAzimuth(position, moved));
    }
    double distance = 0.0;
    return VincentyInverse(c.common.a, c.common.es, position, moved, distance);
}

double NumericalScale(const DerivedConstants& c, ConvertOperation forward, const CoordinatePair& position,
    ScaleDirection direction, bool withScaleReduction)
{
    CoordinatePair p1 = position, p2 = position;
    const int axis = direction == ScaleDirection::meridian ? 1 : 0;
    p1[axis] -= kScaleStepDegrees;
    p2[axis] += kScaleStepDegrees;
    // At latitude 90 the upper point stays on the pole and the step becomes one-sided; the ratio
    // still holds because the distance is measured between the clamped points.
    if (axis == 1) {
        p1[1] = std::max(p1[1], -90.0);
        p2[1] = std::min(p2[1], 90.0);
    }
    CoordinatePair g1 {}, g2 {};
    forward(c, g1, p1);
    forward(c, g2, p2);
    const double radius = withScaleReduction ? c.common.scaledRadiusReduced : c.common.scaledRadius;
    double distance = 0.0;
    VincentyInverse(radius, c.common.es, p1, p2, distance);
    return std::hypot(g2[0] - g1[0], g2[1] - g1[1]) / distance;
}
