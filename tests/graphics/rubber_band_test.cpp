/*
 * Drags rubber bands over a window surface and compares its front image before, during and after.
 * The bands draw by exclusive or, so drawing the same outline twice brings the picture back, and
 * most checks rest on that. A band is started at an anchor, moved, and then hidden. The surface is
 * ended with EndIfCurrent before its front image is read. The circle's geometry is checked with no
 * device at all.
 */
#include "graphics/rubber_band.h"
#include "graphics/window_surface.h"
#include "tests/graphics/gdi_device_test_support.h"

#include <functional>

using namespace gditest;

namespace {

using RubberBand = GraphicsLibraryTest;

// A surface with a striped picture under the bands.
std::unique_ptr<CWindowSurface> MakePicture()
{
    // Twelve stripes of ten units fill the width of 120, with colour indices from 51 to 51 + 17 *
    // 11 = 238. A band thus crosses many colours, and each must come back exactly.
    auto surface = std::make_unique<CWindowSurface>(true);
    surface->SetSize(120, 100, kBackground);
    surface->SetWorldRect({0, 0, 120, 100}, true);
    surface->SetDeviceRectInt({0, 0, 120, 100});
    for (int i = 0; i < 12; ++i) {
        surface->SetFillAttributes(CFillAttributes(kInteriorSolid, 51 + 17 * i, 1, 0, 0, 0));
        surface->SetEdgeAttributes(CEdgeAttributes(0, 51 + 17 * i, 0, kWidthPixels, 0));
        surface->DrawRectangle({float(i * 10), 0, float(i * 10 + 10), 100}, false);
    }
    // Ending here lets callers copy the front image at once, as their reference picture.
    surface->EndIfCurrent();
    return surface;
}

// Kinds other than 0 and 1 give a line. The band is handed a bare device pointer, so callers
// declare the surface first and it is destroyed last.
std::unique_ptr<CRubberBand> MakeBand(int kind, CGdiDevice* device)
{
    if (kind == 0)
        return std::make_unique<CRubberBandRect>(device);
    if (kind == 1)
        return std::make_unique<CRubberBandCircle>(device);
    return std::make_unique<CRubberBandLine>(device);
}

TEST_F(RubberBand, HidingRestoresThePictureExactly)
{
    for (int kind = 0; kind < 3; ++kind) {
        auto surface = MakePicture();
        const QImage before = surface->FrontImage().copy();
        auto band = MakeBand(kind, surface.get());
        band->Start({30, 40});
        band->MoveTo({70, 75});
        // The second move has to remove the outline left by the first; a leftover would show in
        // the comparison after hiding. It also takes the band from below the anchor to above it.
        band->MoveTo({90, 20});
        surface->EndIfCurrent();
        EXPECT_NE(surface->FrontImage(), before) << kind;
        band->HideIfVisible();
        surface->EndIfCurrent();
        EXPECT_EQ(surface->FrontImage(), before) << kind;
        EXPECT_FALSE(band->IsVisible());
    }
}

TEST_F(RubberBand, MovingToTheSamePointDrawsNothing)
{
    auto surface = MakePicture();
    const QImage before = surface->FrontImage().copy();
    CRubberBandRect band(surface.get());
    band.Start({10, 10});
    band.MoveTo({10, 10});
    surface->EndIfCurrent();
    EXPECT_EQ(surface->FrontImage(), before);
    band.MoveTo({40, 40});
    surface->EndIfCurrent();
    const QImage shown = surface->FrontImage().copy();
    // If a repeated move drew once more, the exclusive or would wipe out the outline that should
    // stay visible.
    band.MoveTo({40, 40});
    surface->EndIfCurrent();
    EXPECT_EQ(surface->FrontImage(), shown);
}

TEST_F(RubberBand, HideIfVisibleOnceHideEveryTime)
{
    auto surface = MakePicture();
    const QImage before = surface->FrontImage().copy();
    CRubberBandLine band(surface.get());
    band.Start({10, 10});
    band.MoveTo({50, 60});
    band.HideIfVisible();
    // The second call must do nothing, since another exclusive or would bring the line back.
    band.HideIfVisible();
    surface->EndIfCurrent();
    EXPECT_EQ(surface->FrontImage(), before);
    band.Hide(); // draws again although nothing is shown
    surface->EndIfCurrent();
    EXPECT_NE(surface->FrontImage(), before);
}

TEST_F(RubberBand, ARectangleIsTheSameWhicheverWayItIsDragged)
{
    // Each drag gets a fresh picture. GetRect must sort the corners: anchor 80,70 and current
    // 20,15 still give 20, 15, 80, 70.
    const auto drawn = [](DevicePoint anchor, DevicePoint current) {
        auto surface = MakePicture();
        CRubberBandRect band(surface.get());
        band.Start(anchor);
        band.MoveTo(current);
        surface->EndIfCurrent();
        EXPECT_EQ(band.GetRect(), (DevicePixelRect {20, 15, 80, 70}));
        return surface->FrontImage().copy();
    };
    const QImage down = drawn({20, 15}, {80, 70});
    EXPECT_EQ(drawn({80, 70}, {20, 15}), down);
    EXPECT_EQ(drawn({80, 15}, {20, 70}), down);
}

TEST_F(RubberBand, TheBandIsAnExclusiveOrOutlineInColour48)
{
    auto surface = std::make_unique<CWindowSurface>(true);
    surface->SetSize(100, 100, kBackground);
    CRubberBandRect band(surface.get());
    band.Start({10, 10});
    band.MoveTo({50, 30});
    surface->EndIfCurrent();
    const ColorRef xored = Color(kBackground) ^ Color(48);
    // Both corners are inclusive, so the outline is 41 x 21 pixels: 2 * 41 + 2 * 21 less 4 shared
    // corners is 120. A corner drawn twice would cancel itself and lower the count.
    EXPECT_EQ(CountColor(surface->FrontImage(), xored), 2 * 40 + 2 * 20);
    EXPECT_EQ(ColorBox(surface->FrontImage(), xored), QRect(QPoint(10, 10), QPoint(50, 30)));
    EXPECT_EQ(At(surface->FrontImage(), 30, 20), Color(kBackground));
}

TEST_F(RubberBand, CircleRadiusAndBox)
{
    // Start and MoveTo keep their points without a device, so the geometry can be tested alone.
    CRubberBandCircle band(nullptr);
    band.Start({0, 0});
    band.MoveTo({3, 4});
    EXPECT_EQ(band.GetRadius(), 5);
    band.MoveTo({1, 1});
    // The radius is rounded to the nearest pixel: 1,1 is 1.41 away and gives 1, while 10,11 is
    // 14.87 away and gives 15.
    EXPECT_EQ(band.GetRadius(), 1);
    band.MoveTo({10, 11});
    EXPECT_EQ(band.GetRadius(), 15);
    const int m = CRubberBandCircle::kRectMargin;
    EXPECT_EQ(band.GetRect(), (DevicePixelRect {-15 - m, -15 - m, 15 + m, 15 + m}));
}

TEST_F(RubberBand, TheDeviceKeepsItsAttributesAndRasterOperation)
{
    auto surface = MakePicture();
    const CLineAttributes line(3, 7, 2, kWidthPixels);
    const CEdgeAttributes edge(2, 9, 1, kWidthPixels, 1);
    const CFillAttributes fill(kInteriorHatch, 11, 4, 1, 12, 0);
    surface->SetLineAttributes(line);
    surface->SetEdgeAttributes(edge);
    surface->SetFillAttributes(fill);
    // The band needs exclusive or and a line colour of its own while it draws. The values set here
    // differ from what MakePicture left, so a band that reset them instead of restoring them would
    // be caught.
    surface->SetRasterOperation(Rop2::MergePen);
    for (int kind = 0; kind < 3; ++kind) {
        auto band = MakeBand(kind, surface.get());
        band->Start({60, 50});
        band->MoveTo({100, 90});
        band->HideIfVisible();
        EXPECT_TRUE(surface->GetLineAttributes().IsEqual(line)) << kind;
        EXPECT_TRUE(surface->GetEdgeAttributes().IsEqual(edge)) << kind;
        EXPECT_TRUE(surface->GetFillAttributes().IsEqual(fill)) << kind;
        EXPECT_EQ(surface->GetRasterOperation(), Rop2::MergePen) << kind;
    }
}

} // namespace
