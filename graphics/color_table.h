// CColorTable: the 304 colours that every colour index of the library refers to. Pickers offer
// indexes 48-303; 48 is the highlight and rubber-band colour, 49 the default device background,
// 1 the default colour of attributes.
#pragma once

#include "graphics/graphic_attributes.h"
#include "graphics/ref_ptr.h"

#include <array>
#include <cstdint>

constexpr int kColorCount = 304;
constexpr int kFirstPickerColor = 48;
constexpr int kHighlightColor = 48;
constexpr int kDefaultBackgroundColor = 49;

struct ColorEntry {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

using ColorEntries = std::array<ColorEntry, kColorCount>;

extern const ColorEntries g_defaultColors;

class CColorTable : public CGraphicAttributes {
public:
    CColorTable() { LoadDefaults(g_defaultColors); }

    void LoadDefaults(const ColorEntries& source) { entries_ = source; }
    // Indexes outside 0-303 (they can come from stored pictures) are clamped into the table.
    const ColorEntry& GetEntry(int index) const;
    // red + 256 * green + 65536 * blue of the entry.
    uint32_t GetColorValue(int index) const;
    // The entry nearest to the colour among start-303, ties to the lower index; 0 when the start
    // lies above 303.
    int FindNearest(ColorEntry color, int start) const;

    // An immutable table of the defaults, for devices made while no shared table exists.
    static const CColorTable& Defaults();

private:
    ColorEntries entries_;
};

// The shared table of all output devices; the library holds one reference.
extern RefPtr<CColorTable> g_colorTable;

void CreateGlobalColorTable();
void ReleaseGlobalColorTable();
