/*
 * Checks how the styles of class items hand their values to the attributes used for drawing: area
 * styles to edge and fill, line styles to lines, symbol styles to text, picture styles to
 * overrides. Several tests start from attributes with deliberately different values, so that a
 * value the style fails to set, or should have left alone, shows up.
 */
#include "graphics/attribute_overrides.h"
#include "graphics/edge_attributes.h"
#include "graphics/fill_attributes.h"
#include "graphics/text_attributes.h"
#include "mapmodel/area_style.h"
#include "mapmodel/line_style.h"
#include "mapmodel/picture_symbol_style.h"
#include "mapmodel/symbol_style.h"

#include <gtest/gtest.h>

namespace {

TEST(ClassItemStyles, ADefaultAreaStyleOnFreshAttributes)
{
    // Type 3, colour 60, width 7, width as a length, not visible: all five differ from what the
    // default style must leave behind.
    CEdgeAttributes edge(3, 60, 7, kWidthLength, 0);
    CFillAttributes fill;
    CAreaStyle style;
    style.ApplyToEdge(edge);
    style.ApplyToFill(fill);
    EXPECT_EQ(fill.GetInteriorStyle(), 1);
    EXPECT_EQ(fill.GetColorIndex(), 49);
    EXPECT_EQ(fill.GetHatchIndex(), 1);
    EXPECT_EQ(fill.GetOpaque(), 0);
    EXPECT_EQ(fill.GetBackgroundColorIndex(), 51);
    EXPECT_EQ(fill.GetHitTestFill(), 0);
    EXPECT_EQ(edge.GetVisible(), 1);
    EXPECT_EQ(edge.GetWidth(), 0);
    EXPECT_EQ(edge.GetType(), 0);
    EXPECT_EQ(edge.GetColorIndex(), 51);
    EXPECT_EQ(edge.GetWidthMode(), kWidthPixels);
}

TEST(ClassItemStyles, AHiddenEdgeSetsOnlyItsFlag)
{
    // The edge starts visible and the style carries colour 90. After the call only the flag has
    // changed, and colour 60 with the other values is still the edge's own.
    CEdgeAttributes edge(3, 60, 7, kWidthLength, 1);
    CAreaStyle style;
    style.SetEdgeVisible(0);
    style.SetEdgeColor(90);
    style.ApplyToEdge(edge);
    EXPECT_EQ(edge.GetVisible(), 0);
    EXPECT_EQ(edge.GetColorIndex(), 60);
    EXPECT_EQ(edge.GetType(), 3);
    EXPECT_EQ(edge.GetWidth(), 7);
    EXPECT_EQ(edge.GetWidthMode(), kWidthLength);
}

TEST(ClassItemStyles, LineStylesDrawInDevicePixels)
{
    CLineAttributes line(2, 60, 9, kWidthLength);
    CLineStyle style;
    // The mode has to change together with the number: 4 is meant in pixels and would be a
    // different width if the line stayed in kWidthLength.
    style.SetWidth(4);
    style.ApplyToStyle(line);
    EXPECT_EQ(line.GetColorIndex(), 51);
    EXPECT_EQ(line.GetWidth(), 4);
    EXPECT_EQ(line.GetWidthMode(), kWidthPixels);
    EXPECT_EQ(line.GetType(), 0);
}

TEST(ClassItemStyles, AHaloIsNoOpaqueBox)
{
    struct Case {
        int mode;
        int opaque;
    };
    // Only mode 1 asks for an opaque box; 0 and 2 both leave it off.
    for (auto c : {Case {2, 0}, Case {1, 1}, Case {0, 0}}) {
        CTextAttributes text;
        // Angle and expansion are moved off their neutral values first, to show that applying the
        // style sets them back to 0 and 1.
        text.SetAngle(45);
        text.SetExpansion(2);
        CSymbolStyle style;
        style.SetBackgroundMode(c.mode);
        style.SetFontName("DejaVu Sans");
        style.SetFontWeight(700);
        style.ApplyToAttributes(text);
        EXPECT_EQ(text.GetOpaque(), c.opaque) << c.mode;
        EXPECT_EQ(text.GetFaceName(), "DejaVu Sans");
        EXPECT_EQ(text.GetWeight(), 700);
        EXPECT_EQ(text.GetHeight(), 0.01f);
        EXPECT_EQ(text.GetExpansion(), 1.0f);
        EXPECT_EQ(text.GetAngle(), 0.0f);
        EXPECT_EQ(text.GetColorIndex(), 51);
        EXPECT_EQ(text.GetBackgroundColorIndex(), 48);
    }
}

TEST(ClassItemStyles, PictureColoursGoToTheOverrides)
{
    CPictureSymbolStyle style;
    // Four different colours, so that one landing in the wrong override is noticed.
    style.SetLineColor(61);
    style.SetFillColor(62);
    style.SetEdgeColor(63);
    style.SetTextColor(64);
    CAttributeOverrides own;
    style.ApplyToOverrides(own);
    EXPECT_EQ(own.GetUseOwnAttributes(), 1);

    // With own colours kept, the overrides only get their flag set to 1. Switched off, the flag is
    // 0 and the style's colours go into the line, fill, edge and text overrides.
    style.SetKeepOwnColors(0);
    CAttributeOverrides replaced;
    style.ApplyToOverrides(replaced);
    EXPECT_EQ(replaced.GetUseOwnAttributes(), 0);
    EXPECT_EQ(replaced.GetLineOverride().GetColorIndex(), 61);
    EXPECT_EQ(replaced.GetFillOverride().GetColorIndex(), 62);
    EXPECT_EQ(replaced.GetEdgeOverride().GetColorIndex(), 63);
    EXPECT_EQ(replaced.GetTextOverride().GetColorIndex(), 64);
    // The colour index alone is not enough: the style must also have set something in the mask.
    EXPECT_NE(replaced.GetLineOverride().GetMask(), 0);
}

} // namespace
