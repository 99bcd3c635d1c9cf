// The difference of two longitudes (radians) brought into (-pi, pi] for any size: the operations
// may be handed positions that nobody normalised, and ReduceAngle alone leaves differences beyond
// a whole turn outside its range.
#pragma once

#include <cmath>

#include "coordsys/geodesy.h"

inline double LongitudeDifference(double lon, double lon0)
{
    return ReduceAngle(std::remainder(lon - lon0, 2.0 * kPi));
}
