/*
 * Renders the items of the colour, hatch and line combos into images and checks them pixel by
 * pixel. Colour items are compared with palette entries; hatch and line items are compared with
 * what the graphics library draws with the same attributes on a window surface of equal size. For
 * that the reference has to be drawn completely before its back buffer is read. Further tests
 * cover the mapping between stored values and items, the signal sent when the user chooses an
 * item, and the painting of the closed box.
 */
#include "graphics/edge_attributes.h"
#include "graphics/fill_attributes.h"
#include "graphics/line_attributes.h"
#include "graphics/window_surface.h"
#include "platform/draw/hatch_patterns.h"
#include "tests/graphics/gdi_device_test_support.h"
#include "ui/controls/color_index_combo.h"
#include "ui/controls/hatch_style_combo.h"
#include "ui/controls/line_style_combo.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using gditest::At;
using gditest::Color;

namespace {

// Items and reference surfaces share this size, so a pixel position means the same in both. The
// fixed coordinates in the tests are derived from it and have to change with it.
constexpr QSize kItemSize {200, 20};

// What the graphics library draws on a buffered window surface of the item's size whose world
// is its pixels (y upwards), as the map view draws.
class MapSurface {
public:
    MapSurface()
        : surface(true)
    {
        surface.SetSize(kItemSize.width(), kItemSize.height(), 0);
        surface.SetWorldRect({0, 0, float(kItemSize.width()), float(kItemSize.height())}, true);
        surface.SetDeviceRectInt({0, 0, kItemSize.width(), kItemSize.height()});
    }
    const QImage& Picture()
    {
        // Drawing is ended before the buffer is read. The caller gets a reference, so the
        // MapSurface must live as long as the picture is in use.
        surface.EndIfCurrent();
        return surface.BackBuffer();
    }

    CWindowSurface surface;
};

class OwnerDrawCombos : public gditest::GraphicsLibraryTest { };

TEST_F(OwnerDrawCombos, ColourItemsShowTheirPaletteEntryAndNumber)
{
    CColorIndexCombo combo;
    ASSERT_EQ(combo.FillColorNumbers(), 1);
    ASSERT_EQ(combo.count(), 256);
    EXPECT_EQ(combo.itemText(0), "1");
    EXPECT_EQ(combo.itemText(255), "256");
    const ColorRef outline = Color(48);
    // The first and last item and two between. For item 0 the fill is entry 48, the same as the
    // outline, so only the others can tell swatch and outline apart.
    for (int index : {0, 1, 100, 255}) {
        const QImage item = combo.RenderItem(index, kItemSize, false);
        // Item numbers start at 0, the shown numbers at 1 and the palette entries at 48: item 100
        // shows "101" and is filled with entry 148.
        const ColorRef fill = Color(index + 48);
        // Swatch: left + 1 to its right edge, outlined in entry 48.
        EXPECT_EQ(At(item, 1, 10), outline) << index;
        EXPECT_EQ(At(item, 20, 0), outline) << index;
        EXPECT_EQ(At(item, 20, 10), fill) << index;
        EXPECT_EQ(At(item, 2, 1), fill) << index;
        // The number stands right-aligned behind the swatch, in the window text colour.
        const QColor text = combo.palette().color(QPalette::Text);
        const QRect ink = gditest::ColorBox(item, FromQRgb(text.rgb()));
        EXPECT_FALSE(ink.isEmpty()) << index;
        EXPECT_GT(ink.left(), 150) << index;
        EXPECT_LE(ink.right(), kItemSize.width() - 1) << index;
    }
}

TEST_F(OwnerDrawCombos, SelectedColourItemShowsTheHighlightFrame)
{
    CColorIndexCombo combo;
    combo.FillColorNumbers();
    const QImage item = combo.RenderItem(3, kItemSize, true);
    const ColorRef highlight = FromQRgb(combo.palette().color(QPalette::Highlight).rgb());
    EXPECT_EQ(At(item, 0, 0), highlight);
    EXPECT_EQ(At(item, 1, 1), highlight);
    EXPECT_EQ(At(item, kItemSize.width() - 1, kItemSize.height() - 1), highlight);
    // The highlight frame is two pixels wide (0 and 1), so the outline that starts at x = 1 in a
    // plain item starts at 2 here.
    EXPECT_EQ(At(item, 2, 2), Color(48)); // the swatch moves inside the frame
    EXPECT_EQ(At(item, 10, 10), Color(51));
}

TEST_F(OwnerDrawCombos, StoredValuesMapToItemsAndUnknownOnesAreKept)
{
    CColorIndexCombo colors;
    colors.FillColorNumbers();
    CHatchStyleCombo hatches;
    hatches.FillItems();
    CLineStyleCombo lines;
    lines.FillItems();
    struct Case {
        COwnerDrawCombo* combo;
        int value;
        int index;
        int readBack;
    };
    // Code 10 is treated as 58, selects item 10 and reads back as 58. With -60 the sum is -12,
    // which is still no item, so -60 itself is kept. Hatch values start at 1 and line types at 0.
    const Case cases[] = {
        {&colors, 48, 0, 48},
        {&colors, 303, 255, 303},
        {&colors, 10, 10, 58}, // a code below 48 shows as if 48 were added
        {&colors, 304, -1, 304},
        {&colors, -60, -1, -60},
        {&colors, 1000000, -1, 1000000},
        {&hatches, 1, 0, 1},
        {&hatches, 6, 5, 6},
        {&hatches, 0, -1, 0},
        {&hatches, 7, -1, 7},
        {&lines, 0, 0, 0},
        {&lines, 5, 5, 5},
        {&lines, 6, -1, 6},
        {&lines, -1, -1, -1},
    };
    for (const Case& c : cases) {
        // The cases of one combo run on the same object, so a value without an item also has to
        // clear the earlier choice: 304 follows item 10 and must give -1.
        c.combo->SelectValue(c.value);
        EXPECT_EQ(c.combo->currentIndex(), c.index) << c.value;
        EXPECT_EQ(c.combo->SelectedValue(), c.readBack) << c.value;
    }
}

TEST_F(OwnerDrawCombos, ChoosingAnItemReportsItsStoredValue)
{
    CColorIndexCombo combo;
    combo.FillColorNumbers();
    combo.SelectValue(50);
    combo.show();
    combo.setFocus();
    // The spy is attached after SelectValue, so it counts the key press alone. Down moves from
    // item 2 (value 50) to item 3 (value 51).
    QSignalSpy chosen(&combo, &COwnerDrawCombo::ValueChosen);
    QTest::keyClick(&combo, Qt::Key_Down);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 51);
    EXPECT_EQ(combo.SelectedValue(), 51);
}

TEST_F(OwnerDrawCombos, HatchItemsMatchTheLibrarysHatchedAreas)
{
    CHatchStyleCombo combo;
    ASSERT_EQ(combo.FillItems(), 1);
    ASSERT_EQ(combo.count(), 6);
    // Items in the order of their hatch indexes: horizontal, vertical, rising (lower left to upper
    // right), falling, cross, diagonal cross.
    const HatchStyle expected[] = {HatchStyle::Horizontal, HatchStyle::Vertical, HatchStyle::RisingDiagonal,
        HatchStyle::FallingDiagonal, HatchStyle::Cross, HatchStyle::DiagonalCross};
    const ColorRef window = FromQRgb(combo.palette().color(QPalette::Base).rgb());
    for (int index = 0; index < 6; ++index) {
        for (bool selected : {false, true}) {
            const QImage item = combo.RenderItem(index, kItemSize, selected);
            // The same hatch on an area of the map, drawn over a white window.
            MapSurface map;
            // The library's hatch indexes start at 1, the combo's items at 0.
            CFillAttributes fill(kInteriorHatch, gditest::kBlack, index + 1, 0, 0, 0);
            map.surface.SetFillAttributes(fill);
            map.surface.SetEdgeAttributes(CEdgeAttributes(0, gditest::kBlack, 0, kWidthPixels, 0));
            // The rectangle reaches one pixel beyond the surface on each side, which keeps its own
            // border out of the picture.
            map.surface.DrawRectangle(
                {-1, -1, float(kItemSize.width() + 1), float(kItemSize.height() + 1)}, true);
            const QImage& area = map.Picture();
            // Inside the sample's outline every pixel is the area's: hatch ink or the window.
            const QRect inside = selected ? QRect(3, 3, 194, 14) : QRect(2, 1, 195, 17);
            int ink = 0;
            for (int y = inside.top(); y <= inside.bottom(); ++y)
                for (int x = inside.left(); x <= inside.right(); ++x) {
                    const bool hatched = At(area, x, y) == Color(gditest::kBlack);
                    ink += hatched;
                    ASSERT_EQ(At(item, x, y), hatched ? Color(gditest::kBlack) : window)
                        << "item " << index << " at " << x << "," << y;
                    // Ties the reference itself to the named style. Without this, combo and
                    // library could agree on a wrong order of the hatches.
                    ASSERT_EQ(hatched, HatchCovers(expected[index], x, y)) << index;
                }
            EXPECT_GT(ink, 0);
            // The outline in the same colour.
            EXPECT_EQ(At(item, inside.left() - 1, 10), Color(gditest::kBlack)) << index;
        }
    }
}

TEST_F(OwnerDrawCombos, LineItemsMatchTheLibrarysLinesOfTheSameType)
{
    CLineStyleCombo combo;
    combo.FillItems();
    ASSERT_EQ(combo.count(), 6);
    std::vector<std::string> rows;
    for (int type = 0; type < 6; ++type) {
        const QImage item = combo.RenderItem(type, kItemSize, false);
        MapSurface map;
        map.surface.SetLineAttributes(CLineAttributes(type, CLineStyleCombo::kSampleColor, 0, kWidthLength));
        // 5 % to 95 % of the width on the middle line (world y up: the row from the top is the same).
        const FloatPoint line[] = {{10, 10}, {190, 10}};
        map.surface.DrawPolyline(line, true);
        const QImage& drawn = map.Picture();
        const ColorRef ink = Color(CLineStyleCombo::kSampleColor);
        // Each picture becomes one string of 4000 characters, row after row. Ink outside the line
        // is thus found as well, and the strings can be sorted afterwards.
        std::string expected, shown;
        for (int y = 0; y < kItemSize.height(); ++y)
            for (int x = 0; x < kItemSize.width(); ++x) {
                expected += At(drawn, x, y) == ink ? '#' : '.';
                shown += At(item, x, y) == ink ? '#' : '.';
            }
        EXPECT_EQ(shown, expected) << "type " << type;
        EXPECT_EQ(gditest::Row(item, 10, 0, 10, Color(49)).find_first_not_of('.'), 10u) << type;
        rows.push_back(shown);
    }
    // Six different looks.
    std::sort(rows.begin(), rows.end());
    // Sorting puts equal pictures side by side, and unique returns the end only if there are none.
    EXPECT_EQ(std::unique(rows.begin(), rows.end()), rows.end());
}

TEST_F(OwnerDrawCombos, ClosedBoxAndListDrawTheItems)
{
    CLineStyleCombo combo;
    combo.FillItems();
    combo.SelectValue(2);
    combo.resize(160, combo.sizeHint().height());
    // grab() goes through the widget's own painting and not through RenderItem. The place of the
    // line depends on the style, so only a minimum of ink pixels is asked for.
    const QImage face = combo.grab().toImage();
    const ColorRef ink = Color(CLineStyleCombo::kSampleColor);
    EXPECT_GT(gditest::CountColor(face.convertToFormat(QImage::Format_RGB32), ink), 10);
}

} // namespace
