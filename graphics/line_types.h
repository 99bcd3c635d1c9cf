// The 15 built-in line types: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot (drawn with the
// system pen styles below 2 pixels of width) and 5-14 the program's own decorated styles.
#pragma once

#include "graphics/dash_pattern.h"

#include <memory>
#include <vector>

constexpr int kLineTypeCount = 15;
constexpr int kLineTypeResolution = 100;
constexpr int kLineTypeMaxSteps = 32;

struct LineTypeRow {
    int continuous;
    int stepCount;
    int penDown[kLineTypeMaxSteps];
    int decorations[kLineTypeMaxSteps];
};

extern const LineTypeRow g_lineTypeRows[kLineTypeCount];
// Built by CreateLineTypeTable, emptied by DestroyLineTypeTable.
extern std::vector<std::unique_ptr<CDashPattern>> g_lineTypes;

void CreateLineTypeTable();
void DestroyLineTypeTable();
