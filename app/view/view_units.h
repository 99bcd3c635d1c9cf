// The units in which the view shows lengths on the ground: metres and kilometres, or feet and
// miles, chosen by the metric option and the size of what is shown. The ground unit of scales is
// the metre. The short unit names also travel in view requests, which read them back.
#pragma once

#include "platform/messages/message_ids.h"

#include <string_view>

enum class LengthUnit { Metres, Kilometres, Feet, Miles };

namespace view {

constexpr double kMetresPerKilometre = 1000.0;
constexpr double kMetresPerMile = 1609.344;
constexpr double kMetresPerFoot = 0.3048;
// From this length on, metric lengths are shown in kilometres.
constexpr double kMetricThreshold = kMetresPerKilometre;
// From one mile on, imperial distances are shown in miles.
constexpr double kImperialThreshold = 1.0;

} // namespace view

// A width and height in a display unit.
struct ExtentInUnits {
    double width = 0;
    double height = 0;
    LengthUnit unit = LengthUnit::Metres;
};

// One distance in a display unit, with the decimals it is shown with.
struct DistanceInUnit {
    double value = 0;
    LengthUnit unit = LengthUnit::Metres;
    int decimals = 0;
};

// The visible width and height (metres on the ground): kilometres as soon as either reaches the
// threshold; feet only when both are below a mile.
ExtentInUnits ExtentForDisplay(double widthMetres, double heightMetres, bool metric);
// A measured distance: metres below the threshold (no decimals), kilometres from it (three);
// miles from one mile (three decimals), feet below (none).
DistanceInUnit DistanceForDisplay(double metres, bool metric);

double MetresPerUnit(LengthUnit unit);
// The message that names the unit: long (kMsgMilesText-kMsgMetresText) or short
// (kMsgMilesShortText-kMsgMetresShortText).
int UnitMessageId(LengthUnit unit, bool longNames);
// The short names as view requests carry them ("m", "km", "ft", "mi").
std::string_view ShortUnitName(LengthUnit unit);

// The value times the factor of the unit the text names, or unchanged when it names none (or the
// metre, the base unit). With the localised flag the text is searched for the names of the message
// table, long or short, in the order mile, foot, kilometre; without it the whole text is compared
// with the short names, without regard to case. ScaleByUnitNameA turns metres into the named unit,
// ScaleByUnitNameB the named unit into metres.
double ScaleByUnitNameA(double value, std::string_view unitText, bool localised);
double ScaleByUnitNameB(double value, std::string_view unitText, bool localised);
