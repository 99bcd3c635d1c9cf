#include "graphics/line_types.h"

#include "graphics/line_attributes.h"

#include <initializer_list>
#include <utility>

namespace {

struct Decoration {
    int step;
    int code;
};

// A row from alternating pen-down and pen-up run lengths (pen down first) and decorations.
constexpr LineTypeRow MakeRow(
    int continuous, std::initializer_list<int> runs, std::initializer_list<Decoration> decorations = {})
{
    LineTypeRow row {continuous, 0, {}, {}};
    bool down = true;
    for (int run : runs) {
        for (int i = 0; i < run && row.stepCount < kLineTypeMaxSteps; ++i)
            row.penDown[row.stepCount++] = down ? 1 : 0;
        down = !down;
    }
    for (Decoration d : decorations)
        row.decorations[d.step] = d.code;
    return row;
}

} // namespace

// Steps are pixels at 100 pixels per width unit.
const LineTypeRow g_lineTypeRows[kLineTypeCount] = {
    MakeRow(1, {2}), // 0 solid
    MakeRow(0, {18, 6}), // 1 dash
    MakeRow(0, {3, 3}), // 2 dot
    MakeRow(0, {14, 4, 3, 4}), // 3 dash-dot
    MakeRow(0, {12, 3, 3, 3, 3, 3}), // 4 dash-dot-dot
    MakeRow(1, {16}, {{8, kDecorationAcross}}), // 5 line with cross strokes
    MakeRow(1, {12}, {{6, kDecorationRight}}), // 6 line with strokes on the right
    MakeRow(1, {12}, {{6, kDecorationLeft}}), // 7 line with strokes on the left
    MakeRow(0, {12, 8}, {{16, kDecorationAcross}}), // 8 dashes with a stroke in each gap
    MakeRow(1, {24}, {{6, kDecorationRight}, {18, kDecorationLeft}}), // 9 alternating strokes
    MakeRow(0, {26, 4}), // 10 long dash
    MakeRow(0, {2, 6}), // 11 sparse dots
    MakeRow(0, {10, 2, 10, 2}, {{5, kDecorationRight}}), // 12 dashes with a right stroke
    MakeRow(1, {8}, {{4, kDecorationAcross}}), // 13 dense cross strokes
    MakeRow(0, {16, 3, 2, 3, 2, 3}), // 14 dash-dot-dot, short dots
};

std::vector<std::unique_ptr<CDashPattern>> g_lineTypes;

void CreateLineTypeTable()
{
    g_lineTypes.clear();
    g_lineTypes.reserve(kLineTypeCount);
    for (const LineTypeRow& row : g_lineTypeRows)
        g_lineTypes.push_back(std::make_unique<CDashPattern>(
            kLineTypeResolution, row.continuous, row.stepCount, row.penDown, row.decorations, 3));
}

void DestroyLineTypeTable()
{
    g_lineTypes.clear();
}

const CDashPattern* CLineAttributes::GetLineType() const
{
    if (g_lineTypes.empty())
        return nullptr;
    int type = type_ >= 0 && type_ < kLineTypeCount ? type_ : 0;
    return g_lineTypes[size_t(type)].get();
}
