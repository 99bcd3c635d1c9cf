// The map units: linear units ('L', metres per unit) and angular units ('R', degrees per unit),
// looked up by name or one of two alternative names.
#pragma once

#include <array>

struct UnitTableEntry {
    short type; // 'L', 'R', or 0 at the end of the table
    char name[12];
    char alternativeName[5];
    char secondAlternativeName[5];
    double factor;
};

inline constexpr int kUnitCount = 25;
extern std::array<UnitTableEntry, kUnitCount + 1> g_unitTable;

// The built-in name of a unit-table row (0-based), the default of its library text.
const char* BuiltInUnitName(int row);

// Factor of a unit of type 'L' or 'R' by name (compared by its first 11 characters, upper-cased);
// 0 and error 119 when the name is not in the table.
double LookupUnitFactor(char type, const char* name);

// Takes the unit names from the library texts 53 to 77.
void LoadUnitNames();
