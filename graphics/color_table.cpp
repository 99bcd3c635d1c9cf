/*
 * Builds the default palette and answers lookups by index and by nearest colour. Each table starts
 * as a copy of g_defaultColors and can be reloaded on its own. The shared g_colorTable is null
 * until CreateGlobalColorTable runs and again after ReleaseGlobalColorTable; Defaults() works
 * without either call.
 */
#include "graphics/color_table.h"

#include <algorithm>

namespace {

constexpr ColorEntries MakeDefaultColors()
{
    ColorEntries c {};
    // 0-15: background, foreground and the primary and secondary colours at full and half strength.
    const ColorEntry basic[16] = {{255, 255, 255}, {0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255},
        {255, 255, 0}, {255, 0, 255}, {0, 255, 255}, {128, 0, 0}, {0, 128, 0}, {0, 0, 128}, {128, 128, 0},
        {128, 0, 128}, {0, 128, 128}, {128, 128, 128}, {192, 192, 192}};
    for (int i = 0; i < 16; ++i)
        c[size_t(i)] = basic[i];
    // 16-47: a grey ramp from black to white.
    for (int i = 0; i < 32; ++i) {
        // Steps of 255/31 rounded down: 0, 8, 16 and so on up to 255.
        auto v = uint8_t(i * 255 / 31);
        c[size_t(16 + i)] = {v, v, v};
    }
    // The picker colours: highlight yellow, background white, black, the rest of a 6 x 6 x 6
    // colour cube and greys between the cube's, all different.
    c[48] = {255, 255, 0};
    c[49] = {255, 255, 255};
    c[50] = {0, 0, 0};
    int i = 51;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) {
                ColorEntry e {uint8_t(r * 51), uint8_t(g * 51), uint8_t(b * 51)};
                // Skips yellow, white and black, already at 48-50. The other 213 cube colours fill
                // 51-263, which leaves 40 greys, 5 to 239 in steps of 6.
                bool taken = (r == 5 && g == 5 && (b == 0 || b == 5)) || r + g + b == 0;
                if (!taken)
                    c[size_t(i++)] = e;
            }
    for (int v = 5; i < kColorCount; v += 6)
        if (v % 51 != 0)
            c[size_t(i++)] = {uint8_t(v), uint8_t(v), uint8_t(v)};
    return c;
}

} // namespace

const ColorEntries g_defaultColors = MakeDefaultColors();

RefPtr<CColorTable> g_colorTable;

const ColorEntry& CColorTable::GetEntry(int index) const
{
    return entries_[size_t(std::clamp(index, 0, kColorCount - 1))];
}

uint32_t CColorTable::GetColorValue(int index) const
{
    const ColorEntry& e = GetEntry(index);
    return uint32_t(e.red) + 256u * e.green + 65536u * e.blue;
}

int CColorTable::FindNearest(ColorEntry color, int start) const
{
    if (start > kColorCount - 1)
        return 0;
    // One more than the largest possible squared distance, so the first entry compared always
    // replaces it.
    double best = 3.0 * 255 * 255 + 1;
    int result = 0;
    for (int i = std::max(start, 0); i < kColorCount; ++i) {
        const ColorEntry& e = entries_[size_t(i)];
        double dr = double(color.red) - e.red, dg = double(color.green) - e.green,
               db = double(color.blue) - e.blue;
        double d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lower index on a tie.
        if (d < best) {
            best = d;
            result = i;
        }
    }
    return result;
}

const CColorTable& CColorTable::Defaults()
{
    static const CColorTable defaults;
    return defaults;
}

void CreateGlobalColorTable()
{
    g_colorTable = MakeRef<CColorTable>();
}

void ReleaseGlobalColorTable()
{
    // Drops only this reference; the table lives on while others hold it.
    g_colorTable = nullptr;
}
