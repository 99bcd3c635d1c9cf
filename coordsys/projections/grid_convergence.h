// Numerical grid convergence, measured so that neither the family's round-trip error nor the
// curving of grid north's line near the poles shows: both ends come back through the inverse
// (a series' micrometres against a step of a few metres would turn the result by up to 1e-4
// degrees), and the azimuth is taken both ways from the position, a step up and a step down the
// grid, so that the first-order term of the curve cancels (1e-4 degrees at latitude 89).
#pragma once

#include "coordsys/projection_rules.h"

double GridNorthConvergence(const DerivedConstants& c, ConvertOperation forward, ConvertOperation inverse,
    const CoordinatePair& position, ConvergenceAzimuth azimuth, bool withScaleReduction);
