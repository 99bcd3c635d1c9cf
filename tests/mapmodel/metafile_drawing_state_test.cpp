// The drawing state that metafiles are played into: mapping modes, window and viewport, world
// transforms, saved states and the object table.
#include "mapmodel/metafile/metafile_drawing_state.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Ten pixels per millimetre: easy numbers for the metric modes.
const MetafileReferenceDevice kDevice {1000, 1000, 100, 100};

// One case: a point in logical units under the given mode, and where it should land in device
// pixels.
struct MappedPoint {
    int mode;
    LogicalPoint logical;
    LogicalPoint device;
};

// In the metric modes y grows upwards, so device y is negated. 100 units of 0.1 mm are 10 mm, or
// 100 pixels at ten per millimetre; 1440 twips are one inch, or 25.4 mm, or 254 pixels.
TEST(MetafileDrawingState, MetricModesUseTheReferenceDevice)
{
    const MappedPoint cases[] = {
        {kMapText, {12, 34}, {12, 34}}, {kMapLoMetric, {100, 100}, {100, -100}}, // 0.1 mm
        {kMapHiMetric, {1000, 1000}, {100, -100}}, // 0.01 mm
        {kMapLoEnglish, {100, 0}, {254, 0}}, // 0.01 inch
        {kMapHiEnglish, {1000, 0}, {254, 0}}, // 0.001 inch
        {kMapTwips, {1440, 0}, {254, 0}}, // 1/1440 inch
        {kMapIsotropic, {100, 100}, {100, -100}}, // starts as 0.1 mm
    };
    for (const MappedPoint& c : cases) {
        // A fresh state for each case keeps one mode's extents from leaking into the next.
        CMetafileDrawingState state(kDevice);
        ASSERT_TRUE(state.SetMapMode(c.mode));
        LogicalPoint d = state.ToDevice(c.logical);
        EXPECT_NEAR(d.x, c.device.x, 1e-9) << "mode " << c.mode;
        EXPECT_NEAR(d.y, c.device.y, 1e-9) << "mode " << c.mode;
    }
    CMetafileDrawingState state(kDevice);
    // The valid modes run from 1 to 8, so these are the nearest values outside on either side.
    EXPECT_FALSE(state.SetMapMode(0));
    EXPECT_FALSE(state.SetMapMode(9));
}

TEST(MetafileDrawingState, WindowAndViewportMapAnisotropically)
{
    CMetafileDrawingState state(kDevice);
    state.SetMapMode(kMapAnisotropic);
    state.SetWindowOrg(10, 20);
    state.SetWindowExt(100, 200);
    state.SetViewportOrg(5, 5);
    state.SetViewportExt(50, -100);
    // The window origin is taken off, the rest scaled by viewport over window extent, and the
    // viewport origin added: x = (60 - 10) * 50 / 100 + 5 = 30 and y = (120 - 20) * -100 / 200 + 5
    // = -45.
    LogicalPoint d = state.ToDevice({60, 120});
    EXPECT_DOUBLE_EQ(d.x, 30);
    EXPECT_DOUBLE_EQ(d.y, -45);
    // Zero extents are refused and change nothing.
    EXPECT_FALSE(state.SetWindowExt(0, 5));
    EXPECT_DOUBLE_EQ(state.ToDevice({60, 120}).x, 30);
    // Scaling the viewport halves the picture.
    state.ScaleViewportExt(1, 2, 1, 2);
    // The viewport extent drops from 50 to 25 while its origin stays at 5, so x = 50 * 25 / 100 +
    // 5 = 17.5.
    EXPECT_DOUBLE_EQ(state.ToDevice({60, 120}).x, 17.5);
}

TEST(MetafileDrawingState, IsotropicModeKeepsUnitsSquare)
{
    CMetafileDrawingState state(kDevice);
    state.SetMapMode(kMapIsotropic);
    state.SetWindowExt(100, 100);
    state.SetViewportExt(200, 100);
    // The extents alone would scale x by 2 and y by 1. The smaller factor is used for both, so
    // (100, 100) maps to itself and not to (200, 100).
    LogicalPoint d = state.ToDevice({100, 100});
    EXPECT_DOUBLE_EQ(d.x, 100);
    EXPECT_DOUBLE_EQ(d.y, 100);
}

TEST(MetafileDrawingState, ExtentsAreFixedOutsideTheScalableModes)
{
    CMetafileDrawingState state(kDevice);
    // A new state is in text mode, one unit to one pixel, where extents have no effect. If they
    // counted, x would be 5 * 1000 / 10 = 500.
    state.SetWindowExt(10, 10);
    state.SetViewportExt(1000, 1000);
    EXPECT_DOUBLE_EQ(state.ToDevice({5, 5}).x, 5);
}

TEST(MetafileDrawingState, WorldTransformsCombineOnTheRightSide)
{
    const MetafileTransform scale {2, 0, 0, 2, 0, 0};
    const MetafileTransform shift {1, 0, 0, 1, 10, 0};
    CMetafileDrawingState state(kDevice);
    state.SetWorldTransform(scale);
    state.ModifyWorldTransform(shift, 2); // left multiply: the shift comes first
    // Shift first, then scale: (1 + 10) * 2 = 22.
    EXPECT_DOUBLE_EQ(state.ToDevice({1, 0}).x, 22);
    // Mode 1 resets to the identity. The scale is then set afresh, so nothing of the left multiply
    // remains in the next case.
    state.ModifyWorldTransform({}, 1);
    state.SetWorldTransform(scale);
    state.ModifyWorldTransform(shift, 3); // right multiply: the shift comes last
    // Scale first, then shift: 1 * 2 + 10 = 12.
    EXPECT_DOUBLE_EQ(state.ToDevice({1, 0}).x, 12);
    EXPECT_FALSE(state.ModifyWorldTransform(shift, 5));
    EXPECT_FALSE(state.SetWorldTransform({std::numeric_limits<double>::infinity(), 0, 0, 1, 0, 0}));
    // The unknown mode and the infinite matrix were refused whole, so the earlier result still
    // holds.
    EXPECT_DOUBLE_EQ(state.ToDevice({1, 0}).x, 12);
    // The play transform comes after everything else.
    state.SetPlayTransform({1, 0, 0, 1, 0.5, 0});
    // 12 + 0.5 = 12.5. Applied before the world transform, the half would be doubled and the
    // result would be 13.
    EXPECT_DOUBLE_EQ(state.ToDevice({1, 0}).x, 12.5);
}

TEST(MetafileDrawingState, SavedStatesRestoreRelativelyAndAbsolutely)
{
    CMetafileDrawingState state(kDevice);
    state.SetTextAlign(1);
    state.SaveState(); // 1: align 1
    state.SetTextAlign(2);
    state.SaveState(); // 2: align 2
    state.SetTextAlign(3);
    state.SaveState(); // 3: align 3
    state.SetTextAlign(4);
    // A negative number counts back from the newest save, so -2 of three means state 2. Restoring
    // it discards states 2 and 3, which leaves one.
    EXPECT_TRUE(state.RestoreState(-2));
    EXPECT_EQ(state.GetTextAlign(), 2u);
    EXPECT_EQ(state.SavedStateCount(), 1u);
    // With one state left, neither two back nor number 2 exists, and 0 names no state. A positive
    // number is absolute, so 1 below is the first save.
    EXPECT_FALSE(state.RestoreState(-2));
    EXPECT_FALSE(state.RestoreState(2));
    EXPECT_FALSE(state.RestoreState(0));
    EXPECT_TRUE(state.RestoreState(1));
    EXPECT_EQ(state.GetTextAlign(), 1u);
    EXPECT_EQ(state.SavedStateCount(), 0u);
}

TEST(MetafileDrawingState, StockObjectsAndTheDefaults)
{
    CMetafileDrawingState state(kDevice);
    EXPECT_EQ(state.GetPen().style, kPenSolid);
    EXPECT_EQ(state.GetBrush().color, (MetafileColor {255, 255, 255}));
    EXPECT_EQ(state.GetBackgroundMode(), kBackgroundOpaque);
    EXPECT_TRUE(state.SelectObject(CMetafileDrawingState::kStockObjectBit | 8)); // null pen
    EXPECT_EQ(state.GetPen().style, kPenNull);
    EXPECT_TRUE(state.SelectObject(CMetafileDrawingState::kStockObjectBit | 4)); // black brush
    EXPECT_EQ(state.GetBrush().color, (MetafileColor {0, 0, 0}));
    EXPECT_TRUE(state.SelectObject(CMetafileDrawingState::kStockObjectBit | 5)); // null brush
    EXPECT_EQ(state.GetBrush().style, kBrushNull);
    // Index 9 is a gap in the numbering of stock objects, and 3 without the stock bit is a table
    // slot that nothing has filled.
    EXPECT_FALSE(state.SelectObject(CMetafileDrawingState::kStockObjectBit | 9));
    EXPECT_FALSE(state.SelectObject(3));
}

TEST(MetafileDrawingState, WindowsMetafileSlotsAreReused)
{
    CMetafileDrawingState state(kDevice);
    // The three pens fill slots 0, 1 and 2.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(state.CreateObjectInFreeSlot(MetafilePen {kPenSolid, i, {}}));
    ASSERT_TRUE(state.DeleteObject(1));
    EXPECT_FALSE(state.DeleteObject(1));
    ASSERT_TRUE(state.CreateObjectInFreeSlot(MetafileBrush {kBrushSolid, {1, 2, 3}, 0}));
    // The brush must have gone into the freed slot 1. get_if yields null for an empty slot as well
    // as for another kind of object, so both would fail here.
    EXPECT_NE(std::get_if<MetafileBrush>(state.GetObject(1)), nullptr);
    // Slots 0 to 2 are full again, so this object takes slot 3. It needs a slot like the others,
    // or later slot numbers would no longer match the file's.
    ASSERT_TRUE(state.CreateObjectInFreeSlot(MetafileOtherObject {}));
    EXPECT_NE(state.GetObject(3), nullptr);
}

TEST(MetafileDrawingState, SelectedObjectsOutliveTheirDeletion)
{
    CMetafileDrawingState state(kDevice);
    ASSERT_TRUE(state.CreateObjectAt(7, MetafilePen {kPenDash, 4, {9, 9, 9}}));
    ASSERT_TRUE(state.SelectObject(7));
    ASSERT_TRUE(state.DeleteObject(7));
    // Deleting the object empties its table slot but leaves the selected pen in force, so drawing
    // goes on with width 4. Selecting slot 7 again fails.
    EXPECT_EQ(state.GetPen().width, 4);
    EXPECT_FALSE(state.SelectObject(7));
    // Indices run from 0, so kMaxObjects itself is the first one out of range.
    EXPECT_FALSE(state.CreateObjectAt(CMetafileDrawingState::kMaxObjects, MetafileOtherObject {}));
}

} // namespace
