/*
 * Chooses the unit in which lengths on the ground are shown and converts between metres and units
 * given by name. The display functions take metres, compare them with the thresholds and return
 * converted values with the chosen unit, which can then be passed to the name functions. In the
 * other direction, a text is matched to a unit, whose size in metres divides or multiplies the
 * value. Metres are the base throughout, with factor 1.
 */
#include "app/view/view_units.h"

#include "mapmodel/text_compare.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/resource_text.h"

#include <array>

using namespace view;

namespace {

// In the order the unit names are looked for.
constexpr std::array kNamedUnits {LengthUnit::Miles, LengthUnit::Feet, LengthUnit::Kilometres};

bool Contains(std::string_view text, const std::string& name)
{
    // An empty name is refused because find() reports an empty string at position 0 of every text,
    // so it would match anything.
    return !name.empty() && text.find(name) != std::string_view::npos;
}

// The unit the text names, or the metre. The localised names are the message table's, long (as
// the view shows them) and short.
LengthUnit NamedUnit(std::string_view text, bool localised)
{
    // The first match wins. The metre is not looked for, since it is the result when nothing
    // matches.
    for (LengthUnit unit : kNamedUnits) {
        if (localised ? Contains(text, LoadResourceString(UnitMessageId(unit, true)))
                    || Contains(text, LoadResourceString(UnitMessageId(unit, false)))
                      : TextEqualsIgnoringCase(text, ShortUnitName(unit)))
            return unit;
    }
    return LengthUnit::Metres;
}

} // namespace

ExtentInUnits ExtentForDisplay(double widthMetres, double heightMetres, bool metric)
{
    if (metric) {
        if (widthMetres >= kMetricThreshold || heightMetres >= kMetricThreshold)
            return {widthMetres / kMetresPerKilometre, heightMetres / kMetresPerKilometre,
                LengthUnit::Kilometres};
        return {widthMetres, heightMetres, LengthUnit::Metres};
    }
    const double widthMiles = widthMetres / kMetresPerMile, heightMiles = heightMetres / kMetresPerMile;
    // Both sides share one unit, so a single long side decides: 3218.688 by 804.672 metres gives 2
    // by 0.5 miles, while 804.672 by 304.8 gives 2640 by 1000 feet.
    if (widthMiles < 1 && heightMiles < 1)
        return {widthMetres / kMetresPerFoot, heightMetres / kMetresPerFoot, LengthUnit::Feet};
    return {widthMiles, heightMiles, LengthUnit::Miles};
}

DistanceInUnit DistanceForDisplay(double metres, bool metric)
{
    if (metric) {
        // Exactly 1000 metres already counts as kilometres and gives 1 with three decimals; 999
        // stays in metres with none.
        if (metres < kMetricThreshold)
            return {metres, LengthUnit::Metres, 0};
        return {metres / kMetresPerKilometre, LengthUnit::Kilometres, 3};
    }
    const double miles = metres / kMetresPerMile;
    if (miles >= kImperialThreshold)
        return {miles, LengthUnit::Miles, 3};
    return {metres / kMetresPerFoot, LengthUnit::Feet, 0};
}

double MetresPerUnit(LengthUnit unit)
{
    switch (unit) {
    case LengthUnit::Kilometres:
        return kMetresPerKilometre;
    case LengthUnit::Feet:
        return kMetresPerFoot;
    case LengthUnit::Miles:
        return kMetresPerMile;
    case LengthUnit::Metres:
        break;
    }
    // Metres leave the switch and get the neutral factor, so scaling by them changes nothing.
    return 1.0;
}

int UnitMessageId(LengthUnit unit, bool longNames)
{
    switch (unit) {
    case LengthUnit::Kilometres:
        return longNames ? kMsgKilometresText : kMsgKilometresShortText;
    case LengthUnit::Feet:
        return longNames ? kMsgFeetText : kMsgFeetShortText;
    case LengthUnit::Miles:
        return longNames ? kMsgMilesText : kMsgMilesShortText;
    case LengthUnit::Metres:
        break;
    }
    return longNames ? kMsgMetresText : kMsgMetresShortText;
}

std::string_view ShortUnitName(LengthUnit unit)
{
    switch (unit) {
    case LengthUnit::Kilometres:
        return "km";
    case LengthUnit::Feet:
        return "ft";
    case LengthUnit::Miles:
        return "mi";
    case LengthUnit::Metres:
        break;
    }
    return "m";
}

double ScaleByUnitNameA(double value, std::string_view unitText, bool localised)
{
    // 5000 with "km" gives 5.
    return value / MetresPerUnit(NamedUnit(unitText, localised));
}

double ScaleByUnitNameB(double value, std::string_view unitText, bool localised)
{
    // 12.5 with "km" gives 12500.
    return value * MetresPerUnit(NamedUnit(unitText, localised));
}
