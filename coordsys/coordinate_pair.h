// The pair every coordinate-system interface passes: longitude first, then latitude (degrees),
// or x first, then y (map units).
#pragma once

#include <array>

using CoordinatePair = std::array<double, 2>;
