/*
 * Finds a unit's factor in g_unitTable, which starts as a copy of the constant kBuiltInUnits.
 * LoadUnitNames replaces the main names in place, while alternative names and factors keep their
 * built-in values, so later lookups go by the loaded names.
 */
#include "coordsys/unit_table.h"

#include <cctype>
#include <cstring>
#include <string>

#include "coordsys/library_texts.h"
#include "coordsys/projection_error.h"
#include "coordsys/text_routines.h"

namespace {

// The order counts: row i takes its name from library text kFirstUnitNameIndex + i, so a row put
// in the middle shifts the texts of those below it. The closing row of type 0 stops the search.
constexpr UnitTableEntry kBuiltInUnits[kUnitCount + 1] = {
    {'L', "METER", "M", "METR", 1.0},
    {'L', "FOOT", "FT", "IFT", 0.3048},
    {'L', "USFOOT", "FTUS", "USFT", 1200.0 / 3937.0},
    {'L', "KILOMETER", "KM", "KMTR", 1000.0},
    {'L', "CHAIN", "CH", "CHN", 20.1168},
    {'L', "LINK", "LK", "LNK", 0.201168},
    {'L', "YARD", "YD", "IYD", 0.9144},
    {'L', "MILE", "MI", "SMI", 1609.344},
    {'L', "MILLIMETER", "MM", "MMTR", 0.001},
    {'L', "CENTIMETER", "CM", "CMTR", 0.01},
    {'L', "INCH", "IN", "INCH", 0.0254},
    {'L', "GERMANMETER", "GLM", "GM", 1.0000135965},
    {'L', "CLARKEFOOT", "CLFT", "CFT", 0.3047972654},
    {'L', "CLARKEYARD", "CLYD", "CYD", 0.9143917962},
    {'L', "CLARKELINK", "CLLK", "CLK", 0.201166195164},
    {'L', "SEARSFOOT", "SFT", "BFT", 0.30479947153867626},
    {'L', "SEARSYARD", "SYD", "BYD", 0.91439841461602867},
    {'L', "SEARSCHAIN", "SCH", "BCH", 20.116765121552632},
    {'L', "SEARSCHAINT", "SCHT", "BCHT", 20.116756},
    {'L', "INDIANYARD", "IYD", "INYD", 0.91439853074444079},
    {'L', "INDIANYD37", "IY37", "INY7", 0.91439523},
    {'L', "GOLDCSTFOOT", "GCFT", "GCF", 0.30479971018150881},
    {'R', "DEGREE", "DEG", "D", 1.0},
    {'R', "GRAD", "GON", "GR", 0.9},
    {'R', "RADIAN", "RAD", "R", 57.295779513082320876798},
    {0, "", "", "", 0.0},
};

std::array<UnitTableEntry, kUnitCount + 1> BuiltInTable()
{
    std::array<UnitTableEntry, kUnitCount + 1> table {};
    for (int i = 0; i <= kUnitCount; ++i) {
        table[static_cast<std::size_t>(i)] = kBuiltInUnits[i];
    }
    return table;
}

template <class Field> const UnitTableEntry* FindUnit(char type, const std::string& name, Field field)
{
    for (const UnitTableEntry& row : g_unitTable) {
        if (row.type == 0) {
            break;
        }
        if (row.type == type && FieldText(row.*field) == name) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

std::array<UnitTableEntry, kUnitCount + 1> g_unitTable = BuiltInTable();

const char* BuiltInUnitName(int row)
{
    return row >= 0 && row < kUnitCount ? kBuiltInUnits[row].name : "";
}

double LookupUnitFactor(char type, const char* name)
{
    // name[12] holds eleven characters and a terminator, so "germanmeters" is cut and finds
    // GERMANMETER. Only this copy is upper-cased; the table is compared as stored.
    std::string copy(FieldText(name ? name : "", 11));
    for (char& c : copy) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const UnitTableEntry* row = FindUnit(type, copy, &UnitTableEntry::name);
    // The whole table is searched by one kind of name before the next: "IYD" finds INDIANYARD by
    // its alternative name, not YARD, which has it as second alternative.
    if (!row) {
        row = FindUnit(type, copy, &UnitTableEntry::alternativeName);
    }
    if (!row) {
        row = FindUnit(type, copy, &UnitTableEntry::secondAlternativeName);
    }
    if (!row) {
        // The name is handed over as the caller gave it, uncut and in its own case.
        SetErrorName(name ? name : "");
        ReportProjectionError(kErrorUnknownUnit);
        return 0.0;
    }
    return row->factor;
}

void LoadUnitNames()
{
    for (int i = 0; i < kUnitCount; ++i) {
        // The default is the built-in name, not the table's present one, so a repeated call does
        // not build on earlier texts.
        const std::string text = GetApplicationText(kFirstUnitNameIndex + i, kBuiltInUnits[i].name);
        SetField(g_unitTable[static_cast<std::size_t>(i)].name, text);
    }
}
