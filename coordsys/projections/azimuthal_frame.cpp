/*
 * Geometry shared by azimuthal projections, in three groups. The centre is first classified as
 * polar, equatorial or oblique, and the inverse picks its longitude formula from that class. The
 * grid frame turns and mirrors plane coordinates about the centre and adds the false origin;
 * ToGrid and FromGrid undo each other and need the same frame. The last functions measure the
 * scale across the line from the centre by projecting two points, one on either side of the
 * position.
 */
#include "coordsys/projections/azimuthal_frame.h"

#include <cmath>

#include "coordsys/geodesy.h"

// Near a pole or the equator the sine and cosine are replaced by exact 0 and 1, so that terms
// which should vanish do so completely. The stored lat0 itself is not changed.
AzimuthalCentre ClassifyCentre(double lon0, double lat0, double tolerance)
{
    AzimuthalCentre c {Aspect::oblique, lon0, lat0, std::sin(lat0), std::cos(lat0)};
    if (std::fabs(c.cosLat0) < tolerance) {
        c.aspect = c.sinLat0 >= 0.0 ? Aspect::northPolar : Aspect::southPolar;
        c.sinLat0 = c.sinLat0 >= 0.0 ? 1.0 : -1.0;
        c.cosLat0 = 0.0;
    } else if (std::fabs(c.sinLat0) < tolerance) {
        c.aspect = Aspect::equatorial;
        c.sinLat0 = 0.0;
        c.cosLat0 = 1.0;
    }
    return c;
}

// Tests the sine against 1, which is flat near a pole: the margin of 1e-10 takes in centres within
// about 0.0008 degrees of it. The equator's margin is far narrower, about 1e-14 radians.
AzimuthalCentre SnapSphereCentre(double lon0, double lat0)
{
    AzimuthalCentre c {Aspect::oblique, lon0, lat0, std::sin(lat0), std::cos(lat0)};
    if (c.sinLat0 > 1.0 - 1e-10 || c.sinLat0 < -1.0 + 1e-10) {
        c.aspect = c.sinLat0 > 0.0 ? Aspect::northPolar : Aspect::southPolar;
        c.sinLat0 = c.sinLat0 > 0.0 ? 1.0 : -1.0;
        c.cosLat0 = 0.0;
    } else if (std::fabs(c.sinLat0) < 1e-14) {
        c.aspect = Aspect::equatorial;
        c.sinLat0 = 0.0;
        c.cosLat0 = 1.0;
    }
    return c;
}

// Needs rho above 0, as the latitude divides by it; a caller handles the centre itself beforehand.
// Here x and y are plane coordinates already freed of the grid frame.
CoordinatePair AzimuthalPosition(
    const AzimuthalCentre& centre, double x, double y, double rho, double sinC, double cosC)
{
    // Rounding may carry the sine of a pole's latitude a hair past 1.
    const double lat
        = std::asin(std::fmax(-1.0, std::fmin(1.0, cosC * centre.sinLat0 + y * sinC * centre.cosLat0 / rho)));
    double dlon = 0.0;
    // The polar forms leave out sinC, so the longitude stays defined where sinC is 0. With a north
    // polar centre a point straight below it, x = 0 and y = -rho, gets atan2(0, rho) = 0 and lies
    // on the central meridian.
    switch (centre.aspect) {
    case Aspect::northPolar:
        dlon = std::atan2(x, -y);
        break;
    case Aspect::southPolar:
        dlon = std::atan2(x, y);
        break;
    case Aspect::equatorial:
        dlon = std::atan2(x * sinC, rho * cosC);
        break;
    case Aspect::oblique:
        dlon = std::atan2(x * sinC, rho * centre.cosLat0 * cosC - y * centre.sinLat0 * sinC);
        break;
    }
    return {ReduceAngle(centre.lon0 + dlon) * kRadiansToDegrees, lat * kRadiansToDegrees};
}

GridFrame MakeGridFrame(double gamma, double quadrant)
{
    GridFrame f {gamma, std::sin(gamma), std::cos(gamma), 1.0, 1.0};
    // The quadrant truncated to a whole number (compared as a double: it may be any value).
    const double q = std::trunc(quadrant);
    // Quadrant 1 keeps both signs, 2 mirrors x, 3 mirrors both and 4 mirrors y. A value of 2.9
    // counts as 2, and anything outside 1 to 4 behaves like 1.
    if (q == 2.0 || q == 3.0) {
        f.sx = -1.0;
    }
    if (q == 3.0 || q == 4.0) {
        f.sy = -1.0;
    }
    return f;
}

// Turns first, then mirrors, then shifts. A point at azimuth gamma and distance 1, x = sin gamma
// and y = cos gamma, comes out at x = 0 and y = 1, so that direction becomes the grid's y axis
// before mirroring.
CoordinatePair ToGrid(const GridFrame& f, const CommonConstants& c, double x, double y)
{
    if (f.gamma != 0.0) {
        const double turned = x * f.cosGamma - y * f.sinGamma;
        // This still needs the old x, which is why the new one waits in turned.
        y = y * f.cosGamma + x * f.sinGamma;
        x = turned;
    }
    return {c.falseEasting + f.sx * x, c.falseNorthing + f.sy * y};
}

// The steps of ToGrid in reverse order. The signs are 1 or -1, so multiplying by them again
// removes them.
CoordinatePair FromGrid(const GridFrame& f, const CommonConstants& c, const CoordinatePair& grid)
{
    double x = f.sx * (grid[0] - c.falseEasting);
    double y = f.sy * (grid[1] - c.falseNorthing);
    if (f.gamma != 0.0) {
        const double turned = x * f.cosGamma + y * f.sinGamma;
        y = y * f.cosGamma - x * f.sinGamma;
        x = turned;
    }
    return {x, y};
}

// Returns radians, ready for MakeGridFrame. Coinciding points have no direction, so they give 0
// without a geodesic computation.
double AzimuthTowards(const CommonConstants& c, const CoordinatePair& centre, const CoordinatePair& point)
{
    constexpr double kSamePoint = 1e-9; // degrees
    if (std::fabs(point[0] - centre[0]) < kSamePoint && std::fabs(point[1] - centre[1]) < kSamePoint) {
        return 0.0;
    }
    double distance = 0.0;
    return VincentyInverse(c.a, c.es, centre, point, distance) * kDegreesToRadians;
}

void OffsetPointsAcrossLine(const CoordinatePair& centre, const CoordinatePair& position,
    CoordinatePair& point1, CoordinatePair& point2)
{
    // Across the line where it passes the position: the azimuth there back to the centre, turned
    // a right angle (the azimuth at the centre serves only near the centre).
    const double az = SphericalAzimuth(position, centre) + kPi / 2.0;
    const double d = kAcrossLineDegrees * kDegreesToRadians;
    const double lat = position[1] * kDegreesToRadians;
    // Steps the angle d from the position along a great circle. The longitude sum may pass 180
    // degrees, hence the normalisation afterwards.
    const auto offset = [&](double azimuth) {
        const double lat2
            = std::asin(std::sin(lat) * std::cos(d) + std::cos(lat) * std::sin(d) * std::cos(azimuth));
        const double dlon = std::atan2(
            std::sin(azimuth) * std::sin(d) * std::cos(lat), std::cos(d) - std::sin(lat) * std::sin(lat2));
        CoordinatePair p {position[0] + dlon * kRadiansToDegrees, lat2 * kRadiansToDegrees};
        NormalizeGeographicPoint(p);
        return p;
    };
    point1 = offset(az);
    point2 = offset(az + kPi);
}

// The points are placed on a sphere, but their distance is measured on the ellipsoid between the
// same two points, so the placement need not be exact. Using the scaled radius for that distance
// cancels the combined scale from the ratio.
double ScaleAcrossLine(const DerivedConstants& c, ConvertOperation forward, const CoordinatePair& centre,
    const CoordinatePair& position, bool withScaleReduction)
{
    CoordinatePair p1 {}, p2 {};
    OffsetPointsAcrossLine(centre, position, p1, p2);
    CoordinatePair g1 {}, g2 {};
    forward(c, g1, p1);
    forward(c, g2, p2);
    const double radius = withScaleReduction ? c.common.scaledRadiusReduced : c.common.scaledRadius;
    double distance = 0.0;
    VincentyInverse(radius, c.common.es, p1, p2, distance);
    return std::hypot(g2[0] - g1[0], g2[1] - g1[1]) / distance;
}
