// The range of the value dialogs' numbers: every positive value that the fields can show.
#pragma once

inline constexpr double kLowestValue = 1e-12;
inline constexpr double kHighestValue = 9999999999.99;
