// Lengths between the ground unit of map scales (the metre) and a unit named by a text:
// ScaleByUnitNameA turns metres into the named unit, ScaleByUnitNameB the named unit into metres.
// With localised names the text is searched for the program's short unit names (miles, feet,
// kilometres, in this order); otherwise it must be one of "mi", "ft" or "km", in any letter
// case. Metres, or a unit not known, leave the value as it is.
#pragma once

#include <string_view>

double ScaleByUnitNameA(double value, std::string_view unitText, bool localisedNames);
double ScaleByUnitNameB(double value, std::string_view unitText, bool localisedNames);
