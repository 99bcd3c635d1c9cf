/*
 * Finds the length in metres of the unit a text names and divides or multiplies the value by it:
 * 5000 metres become 5 for "km", and 2 "mi" become 3218.688 metres.
 */
#include "platform/text/unit_scale.h"

#include "platform/messages/resource_text.h"
#include "platform/text/utf8.h"

#include <array>
#include <optional>

namespace {

struct Unit {
    int shortNameMessage;
    const char* fixedName;
    double metres; // one of the unit in metres
};

// The order in which names are tried.
constexpr std::array<Unit, 3> kUnits = {{
    {62284, "mi", 1609.344},
    {62286, "ft", 0.3048},
    {62285, "km", 1000.0},
}};

// A localised name may stand anywhere in the text, while a fixed name must be the whole text. The
// first match in table order wins.
std::optional<double> MetresOfUnit(std::string_view unitText, bool localisedNames)
{
    for (const Unit& unit : kUnits) {
        if (localisedNames) {
            std::string name = LoadResourceString(unit.shortNameMessage);
            // An empty name is skipped because find would report it in every text.
            if (!name.empty() && unitText.find(name) != std::string_view::npos)
                return unit.metres;
        } else if (EqualIgnoringCase(unitText, unit.fixedName)) {
            return unit.metres;
        }
    }
    return std::nullopt;
}

} // namespace

double ScaleByUnitNameA(double value, std::string_view unitText, bool localisedNames)
{
    std::optional<double> metres = MetresOfUnit(unitText, localisedNames);
    return metres ? value / *metres : value;
}

double ScaleByUnitNameB(double value, std::string_view unitText, bool localisedNames)
{
    std::optional<double> metres = MetresOfUnit(unitText, localisedNames);
    return metres ? value * *metres : value;
}
