// What the azimuthal families share: the aspect of their centre, the grid frame that turns the
// projection's own x and y by a grid azimuth and mirrors them by a quadrant number, and the scale
// measured across the great circle from the centre.
#pragma once

#include "coordsys/coordinate_system.h"

enum class Aspect { northPolar, southPolar, equatorial, oblique };

struct AzimuthalCentre {
    Aspect aspect;
    double lon0, lat0; // radians
    double sinLat0, cosLat0; // snapped for the polar and equatorial aspects
};

// The aspect of a centre whose cosine (polar) or sine (equatorial) of latitude is below tolerance.
AzimuthalCentre ClassifyCentre(double lon0, double lat0, double tolerance);
inline constexpr double kAspectTolerance = 1e-10;

// The centre of the spherical gnomonic and orthographic, snapped by its sine of latitude: within
// 1e-10 of 1 polar, below 1e-14 equatorial.
AzimuthalCentre SnapSphereCentre(double lon0, double lat0);

// The position at grid distance rho (x, y from the centre) and angular distance c (its sine and
// cosine) from the centre, by the manual's formulas for the aspect.
CoordinatePair AzimuthalPosition(
    const AzimuthalCentre& centre, double x, double y, double rho, double sinC, double cosC);

struct GridFrame {
    double gamma; // grid azimuth, radians: the direction the grid's y axis points to
    double sinGamma, cosGamma;
    double sx, sy; // 1 or -1 from the quadrant
};

GridFrame MakeGridFrame(double gamma, double quadrant);

// Grid coordinates of the projection's own x, y, and back.
CoordinatePair ToGrid(const GridFrame& frame, const CommonConstants& c, double x, double y);
CoordinatePair FromGrid(const GridFrame& frame, const CommonConstants& c, const CoordinatePair& grid);

// The azimuth (radians) of the geodesic from the centre towards a point, or 0 when the point is
// the centre.
double AzimuthTowards(const CommonConstants& c, const CoordinatePair& centre, const CoordinatePair& point);

// The two positions a fixed small angle from the position on either side, across the great circle
// from the centre (perpendicular to it at the position).
void OffsetPointsAcrossLine(const CoordinatePair& centre, const CoordinatePair& position,
    CoordinatePair& point1, CoordinatePair& point2);
inline constexpr double kAcrossLineDegrees = 1e-4;

// The scale across the line from the centre: grid distance over geodesic distance of the offset
// points, on the ellipsoid scaled by the combined scale (and by k0 when withScaleReduction).
double ScaleAcrossLine(const DerivedConstants& c, ConvertOperation forward, const CoordinatePair& centre,
    const CoordinatePair& position, bool withScaleReduction);
