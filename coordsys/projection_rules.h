// What the projection families share: the common derived constants, parameter access, and
// the numerical grid convergence and point scale for families without a formula.
#pragma once

#include "coordsys/coordinate_system.h"
#include "coordsys/geodesy.h"

// Origin (radians), false origin, combined scale, scale reduction, a, e, e^2 and the scaled
// radii of a coordinate system whose definition and datum values are filled.
CommonConstants MakeCommonConstants(const CoordinateSystem& cs);

// Parameter n (counted from 1) of the definition, as stored.
inline double Parameter(const CoordinateSystem& cs, int n)
{
    return cs.definition.parameters[n - 1];
}

inline double Radians(double degrees)
{
    return degrees * kDegreesToRadians;
}
inline double Degrees(double radians)
{
    return radians * kRadiansToDegrees;
}

// Which measure of azimuth the numerical convergence uses.
enum class ConvergenceAzimuth { ellipsoid, sphere };

// Grid convergence in degrees: the azimuth from the position to the point that lies a small
// step north of it on the grid. withScaleReduction: the step scales with k0 too.
double NumericalConvergence(const DerivedConstants& c, ConvertOperation forward, ConvertOperation inverse,
    const CoordinatePair& position, ConvergenceAzimuth azimuth, bool withScaleReduction);

enum class ScaleDirection { meridian, parallel };

// Point scale along a meridian or a parallel: grid distance of two positions a small step on
// either side, over their geodesic distance on the ellipsoid scaled by the combined scale
// (and k0 when withScaleReduction), so that the result excludes both.
double NumericalScale(const DerivedConstants& c, ConvertOperation forward, const CoordinatePair& position,
    ScaleDirection direction, bool withScaleReduction);

inline constexpr double kConvergenceStep = 1e-6; // fraction of the scaled radius
inline constexpr double kScaleStepDegrees = 1e-4;
