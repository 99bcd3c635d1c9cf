// The text preview against the map model's own text object in the same style, at the size the
// map gives a symbol of that size on a surface of the same resolution.
#include "graphics/window_surface.h"
#include "mapmodel/label_text.h"
#include "mapmodel/symbol_style.h"
#include "tests/graphics/gdi_device_test_support.h"
#include "ui/controls/symbol_preview.h"

#include <gtest/gtest.h>

using gditest::At;
using gditest::Color;

namespace {

// The size given to the preview widget. The pictures compared are one pixel larger each way, 201
// by 81.
constexpr int kWidth = 200, kHeight = 80;

// One text style with its alignment and sample, fed to both the preview and the map model, so that
// a new case needs just one more row in the table.
struct TextCase {
    const char* name;
    const char* face;
    int weight, italic, color, mode, background;
    double size;
    int horizontal, vertical;
    const char* text;
};

// Draws the style as a text feature of the map at the surface's middle.
QImage DrawnByModel(const TextCase& c)
{
    CSymbolStyle style;
    style.SetFontName(c.face);
    style.SetFontWeight(c.weight);
    style.SetItalic(c.italic);
    style.SetColorIndex(c.color);
    style.SetBackgroundMode(c.mode);
    style.SetBackgroundColorIndex(c.background);
    CWindowSurface surface(true);
    // At 201 by 81 pixels the world becomes about 24815 by 10000 units, which is about 123.5 units
    // per pixel on both axes. Unequal scales would distort the text and spoil the comparison.
    const int w = kWidth + 1, h = kHeight + 1;
    surface.SetSize(w, h, 49);
    // Square world units, the shorter side 10000 long.
    const float x1 = 10000.0f * w / h, y1 = 10000.0f;
    surface.SetWorldRect({0, 0, x1, y1}, true);
    surface.SetDeviceRectInt({0, 0, w - 1, h - 1});
    const DevicePixelRect clip {0, 0, w - 1, h - 1};
    surface.SetClipRegion(&clip);
    auto attributes = MakeRef<CTextAttributes>();
    style.ApplyToAttributes(*attributes);
    // Alignment and height come from the case and not from the style, so they are set after the
    // style has been applied.
    attributes->SetHorizontalAlignment(c.horizontal);
    attributes->SetVerticalAlignment(c.vertical);
    // The map's world height of a style size: metres on the surface times world units per pixel.
    attributes->SetHeight(float(c.size * surface.PixelsPerUnit() * (y1 / h)));
    CLabelText text(c.text, {x1 / 2, y1 / 2});
    text.SetTextAttributes(attributes);
    text.SetDisplayMode(c.mode);
    surface.ClearRect(nullptr);
    text.Draw(surface, true);
    // Drawing is finished before the back buffer is read. The copy owns its pixels, so the
    // returned image outlives the local surface.
    surface.EndIfCurrent();
    return surface.BackBuffer().copy(0, 0, w, h);
}

class SymbolPreviews : public gditest::GraphicsLibraryTest { };

TEST_F(SymbolPreviews, ShowTheTextAsTheMapDrawsIt)
{
    // Between them the cases cover the background modes 0, 1 and 2, upright and italic text, two
    // weights and three pairs of alignments.
    const TextCase cases[] = {
        {"plain", "Liberation Sans", 400, 0, 51, 0, 48, 0.006, 1, 2, "Hg"},
        {"bold-italic-box", "Liberation Serif", 700, 1, 60, 1, 100, 0.008, 1, 2, "Quay"},
        {"halo", "DejaVu Sans", 400, 0, 2, 2, 120, 0.007, 0, 0, "Abc"},
        {"right-top", "Liberation Mono", 700, 0, 70, 0, 48, 0.004, 2, 4, "1:25000"},
    };
    for (const TextCase& c : cases) {
        CSymbolPreview preview;
        preview.resize(kWidth, kHeight);
        // The flag is 0 while the settings are made and goes back to 1 just before SetText, so the
        // picture made then has to reflect all of them.
        preview.SetDirty(0);
        preview.SetScale(1.0);
        preview.SetSize(c.size);
        preview.SetFontFace(c.face);
        preview.SetFontWeight(c.weight);
        preview.SetItalic(c.italic);
        preview.SetTextColor(c.color);
        preview.SetBackgroundColor(c.background);
        preview.SetBackgroundMode(c.mode);
        preview.SetHorizontalAlignment(c.horizontal);
        preview.SetVerticalAlignment(c.vertical);
        // The model draws the text alone, so anchor lines would make the two images differ.
        preview.SetShowAnchorLines(0);
        preview.SetDirty(1);
        preview.SetText(c.text);
        ASSERT_TRUE(preview.IsTextDrawn()) << c.name;
        const QImage shown = preview.Picture().copy(0, 0, kWidth + 1, kHeight + 1);
        const QImage drawn = DrawnByModel(c);
        EXPECT_EQ(shown, drawn) << c.name;
        // Two blank images would also be equal, so a minimum of pixels in the text colour proves
        // that there is text to compare.
        EXPECT_GT(gditest::CountColor(shown, Color(c.color)), 20) << c.name;
    }
}

TEST_F(SymbolPreviews, StartWithTheDefaultFaceAndSample)
{
    // No setter is called, so the values checked here, including the drawn sample, come from
    // construction alone.
    CSymbolPreview preview;
    EXPECT_EQ(preview.GetTextAttributes().GetFaceName(), "DejaVu Sans");
    EXPECT_EQ(preview.GetTextAttributes().GetWeight(), 400);
    EXPECT_EQ(preview.GetTextAttributes().GetItalic(), 0);
    EXPECT_EQ(*preview.GetSample().GetText(), "AaBbYyZz");
    EXPECT_TRUE(preview.IsTextDrawn());
}

TEST_F(SymbolPreviews, TheScaleFactorSizesTheTextAndTooSmallTextIsHidden)
{
    CSymbolPreview preview;
    preview.resize(kWidth, kHeight);
    // Set once at the start, so that each later setter takes effect at once and its result can be
    // read straight after the call.
    preview.SetDirty(1);
    preview.SetSize(0.005);
    const float full = preview.GetTextAttributes().GetHeight();
    preview.SetScale(0.5);
    EXPECT_FLOAT_EQ(preview.GetTextAttributes().GetHeight(), full / 2);
    // The scale of 0.5 still applies, so the text is far smaller than a pixel. It must vanish
    // entirely: nothing in the picture may differ from colour 49.
    preview.SetSize(1e-6);
    EXPECT_FALSE(preview.IsTextDrawn());
    EXPECT_EQ(gditest::InkBox(preview.Picture(), Color(49)), QRect());
    // Dotted lines across the whole window cross at the anchor even then.
    preview.SetShowAnchorLines(1);
    const QImage& shown = preview.Picture();
    // Strips one pixel thick along the middle row and the middle column. A dotted line has to
    // colour more than 50 of the 201 pixels across, but fewer than 200, and more than 20 of the 81
    // down.
    const int across = gditest::CountColor(shown.copy(0, kHeight / 2, kWidth + 1, 1), Color(51));
    const int down = gditest::CountColor(shown.copy(kWidth / 2, 0, 1, kHeight + 1), Color(51));
    EXPECT_GT(across, kWidth / 4);
    EXPECT_LT(across, kWidth); // dotted, not solid
    EXPECT_GT(down, kHeight / 4);
    // Hiding must not be permanent: the old size and scale bring the text back at exactly the
    // height first measured.
    preview.SetSize(0.005);
    preview.SetScale(1.0);
    EXPECT_TRUE(preview.IsTextDrawn());
    EXPECT_FLOAT_EQ(preview.GetTextAttributes().GetHeight(), full);
}

} // namespace
