// Numerical grid convergence for the families whose inverse is a series: the azimuth of grid
// north measured between two points that have both come back through the inverse, so that the
// series' round-trip error (micrometres, against a step of a few metres) cancels instead of
// turning the result by up to 1e-4 degrees.
#pragma once

#include "coordsys/projection_rules.h"

double GridNorthConvergence(const DerivedConstants& c, ConvertOperation forward, ConvertOperation inverse,
    const CoordinatePair& position, ConvergenceAzimuth azimuth, bool withScaleReduction);
