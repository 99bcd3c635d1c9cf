/*
 * Checks, mostly by counting and comparing pixels, which operations of a window surface reach the
 * window's picture (FrontImage) and which reach its off-screen buffer (BackBuffer). Drawing
 * normally goes to both, and SetScreenTarget(0) or SetBufferTarget(0) shuts one of them off;
 * clearing ignores these flags, and a blit brings the window up to date from the buffer. The tests
 * build surfaces with MakeSurface and paint them with DrawBar, which ends the drawing before the
 * images are read. World rectangles have y upwards, while device rectangles count rows from the
 * top and include their last row and column.
 */
#include "graphics/window_surface.h"
#include "tests/graphics/gdi_device_test_support.h"

#include <functional>
#include <vector>

using namespace gditest;

namespace {

using WindowSurface = GraphicsLibraryTest;

// A surface of width x height whose world is its pixels, y upwards.
std::unique_ptr<CWindowSurface> MakeSurface(bool buffered, int width, int height)
{
    auto surface = std::make_unique<CWindowSurface>(buffered);
    surface->SetSize(width, height, kBackground);
    surface->SetWorldRect({0, 0, float(width), float(height)}, true);
    surface->SetDeviceRectInt({0, 0, width, height});
    return surface;
}

void DrawBar(CWindowSurface& surface, int colorIndex, FloatRect r)
{
    surface.SetFillAttributes(CFillAttributes(kInteriorSolid, colorIndex, 1, 0, 0, 0));
    // The leading 0 hides the edge, so the pixel counts below depend on the fill alone.
    surface.SetEdgeAttributes(CEdgeAttributes(0, colorIndex, 0, kWidthPixels, 1));
    surface.DrawRectangle(r, false);
    // Ends the surface's drawing, so that callers can read the images straight away.
    surface.EndIfCurrent();
}

TEST_F(WindowSurface, ASizedBufferedSurfaceDrawsToWindowAndBuffer)
{
    auto surface = MakeSurface(true, 40, 30);
    EXPECT_TRUE(surface->IsSized());
    EXPECT_TRUE(surface->DrawsToBuffer());
    EXPECT_EQ(surface->BackBuffer().size(), QSize(40, 30));
    EXPECT_EQ(CountColor(surface->BackBuffer(), Color(kBackground)), 40 * 30);
    // The bar is about 15 x 15, or 225 pixels; the limit of 100 leaves room for rounding at its
    // borders.
    DrawBar(*surface, kRed, {5, 5, 20, 20});
    EXPECT_EQ(surface->FrontImage(), surface->BackBuffer());
    EXPECT_GT(CountColor(surface->FrontImage(), Color(kRed)), 100);
    // The resolution comes from the display's pixels per inch.
    EXPECT_EQ(surface->WidthUnitInPixels(), 96);
}

TEST_F(WindowSurface, TheBufferOnlyGrows)
{
    auto surface = MakeSurface(true, 400, 300);
    // The buffer starts at the surface's 400 x 300 and grows to 500 x 350. The smaller request
    // after it changes nothing, and GetSize goes on reporting the surface, not the buffer.
    surface->GrowBuffer(500, 350, true);
    surface->GrowBuffer(400, 300, true);
    int w = 0, h = 0;
    surface->GetSize(w, h);
    EXPECT_EQ(QSize(w, h), QSize(400, 300));
    EXPECT_EQ(QSize(surface->BufferWidth(), surface->BufferHeight()), QSize(500, 350));
    // Each side grows on its own: the width goes from 500 to 600, while the height stays at 350
    // because 100 is less.
    surface->GrowBuffer(600, 100, true);
    EXPECT_EQ(QSize(surface->BufferWidth(), surface->BufferHeight()), QSize(600, 350));

    // Blitting everything copies the surface's size, not the buffer's.
    int repaints = 0;
    QRect repainted;
    surface->SetRepaintHandler([&](const QRect& r) {
        ++repaints;
        repainted = r;
    });
    surface->GrowBuffer(400, 300, true);
    surface->BlitToWindow(nullptr);
    EXPECT_EQ(repainted, QRect(0, 0, 400, 300));
    EXPECT_GT(repaints, 0);
    EXPECT_EQ(surface->FrontImage().size(), QSize(400, 300));
    // The handler refers to locals that are destroyed before the surface, which was declared
    // first, so it has to be taken off before the test ends.
    surface->SetRepaintHandler(nullptr);
}

TEST_F(WindowSurface, GrowingKeepsThePictureWhenAsked)
{
    auto surface = MakeSurface(true, 40, 30);
    DrawBar(*surface, kRed, {0, 0, 40, 30});
    surface->GrowBuffer(60, 50, true);
    // The old picture keeps its place at the top left: (39, 29) is its last pixel, and (50, 40)
    // lies in the added area, which gets the background.
    EXPECT_EQ(At(surface->BackBuffer(), 39, 29), Color(kRed));
    EXPECT_EQ(At(surface->BackBuffer(), 50, 40), Color(kBackground));
    auto fresh = MakeSurface(true, 40, 30);
    DrawBar(*fresh, kRed, {0, 0, 40, 30});
    // With false the old picture is not carried over, so no red is left in the buffer.
    fresh->GrowBuffer(60, 50, false);
    EXPECT_EQ(CountColor(fresh->BackBuffer(), Color(kRed)), 0);
}

TEST_F(WindowSurface, WorldRectanglesBecomePixelsRoundedHalfAwayFromZero)
{
    auto surface = MakeSurface(true, 100, 100);
    DrawBar(*surface, kRed, {0, 0, 100, 100});
    // The left edge 10.5 rounds to 11, so column 10 stays red. The right edge 20 belongs to the
    // cleared area, so red resumes at 21.
    const FloatRect right {10.5f, 40, 20, 60};
    surface->ClearWorldRect(&right);
    const QImage& front = surface->FrontImage();
    EXPECT_EQ(At(front, 10, 50), Color(kRed));
    EXPECT_EQ(At(front, 11, 50), Color(kBackground));
    EXPECT_EQ(At(front, 20, 50), Color(kBackground));
    EXPECT_EQ(At(front, 21, 50), Color(kRed));
    // A rectangle that begins left of the surface is cut off at column 0, and the part inside is
    // still cleared.
    const FloatRect left {-10.5f, 40, 5, 60};
    surface->ClearWorldRect(&left);
    EXPECT_EQ(At(surface->FrontImage(), 0, 50), Color(kBackground));
    // Entirely left of the surface: nothing.
    const FloatRect outside {-50, 0, -10, 100};
    surface->ClearWorldRect(&outside);
    surface->BlitWorldRect(&outside);
    EXPECT_EQ(At(surface->FrontImage(), 30, 50), Color(kRed));
}

TEST_F(WindowSurface, FeedbackOnScreenOnlyGoesWithABlit)
{
    auto surface = MakeSurface(true, 60, 60);
    DrawBar(*surface, kRed, {10, 10, 50, 50});
    // A deep copy keeps the pixels of this moment, whatever the surface paints later.
    const QImage clean = surface->BackBuffer().copy();
    // The setter returns the previous flag, here 1. From now on drawing reaches the window only,
    // as a passing highlight would.
    EXPECT_EQ(surface->SetBufferTarget(0), 1);
    DrawBar(*surface, kBlue, {20, 20, 30, 30});
    EXPECT_EQ(surface->BackBuffer(), clean);
    EXPECT_NE(surface->FrontImage(), clean);
    const FloatRect box {20, 20, 30, 30};
    // The buffer never saw the blue bar, so copying this area from it wipes the bar off the
    // window.
    surface->BlitWorldRect(&box);
    EXPECT_EQ(surface->FrontImage(), clean);
    EXPECT_EQ(surface->SetBufferTarget(1), 0);
}

TEST_F(WindowSurface, OffScreenCompositionShowsWithOneBlit)
{
    auto surface = MakeSurface(true, 60, 60);
    const QImage blank = surface->FrontImage().copy();
    // The reverse of the feedback case: drawing goes to the buffer alone, and the window keeps its
    // picture until the blit.
    EXPECT_EQ(surface->SetScreenTarget(0), 1);
    DrawBar(*surface, kGreen, {10, 10, 50, 50});
    EXPECT_EQ(surface->FrontImage(), blank);
    // Clearing reaches the window whatever the screen target says.
    const DevicePixelRect corner {0, 0, 4, 4};
    surface->ClearRect(&corner);
    EXPECT_EQ(surface->SetScreenTarget(1), 0);
    surface->BlitToWindow(nullptr);
    EXPECT_EQ(surface->FrontImage(), surface->BackBuffer());
    // The bar is 40 x 40, or 1600 pixels, and the corner cleared above does not touch it.
    EXPECT_GT(CountColor(surface->FrontImage(), Color(kGreen)), 1000);
}

// While a pass shows the buffer itself, blits only ask for repaints and the window's own
// picture stays; the end hands it the whole buffer.
TEST_F(WindowSurface, AShownBufferIsRepaintedWithoutCopies)
{
    auto surface = MakeSurface(true, 60, 60);
    DrawBar(*surface, kRed, {0, 0, 60, 60});
    const QImage last = surface->FrontImage().copy();
    std::vector<QRect> repainted;
    surface->SetRepaintHandler([&](const QRect& r) { repainted.push_back(r); });
    // Drawing must not reach the window's own picture during the pass, or the comparison with the
    // earlier copy would fail.
    surface->SetScreenTarget(0);
    surface->BeginShowingBuffer();
    EXPECT_TRUE(surface->ShowsBuffer());
    DrawBar(*surface, kGreen, {10, 10, 30, 30});
    // Drops the requests made so far, so that the list holds only what the blit asks for.
    repainted.clear();
    // This is the green bar in device pixels: world y 10 to 30 becomes rows 60 - 30 = 30 to 60 -
    // 10 - 1 = 49. With both ends included, that makes 20 x 20.
    const DevicePixelRect box {10, 30, 29, 49};
    surface->BlitToWindow(&box);
    EXPECT_EQ(repainted, std::vector<QRect> {QRect(10, 30, 20, 20)});
    EXPECT_EQ(surface->FrontImage(), last);
    // The addresses are compared, not the pixels: the shown image has to be the buffer itself.
    EXPECT_EQ(&surface->ShownImage(), &surface->BackBuffer());
    EXPECT_GT(CountColor(surface->ShownImage(), Color(kGreen)), 300);
    // Ending the pass copies the whole buffer to the window's picture and asks for a repaint of
    // all 60 x 60 pixels, although only a part was blitted.
    surface->EndShowingBuffer();
    surface->EndIfCurrent();
    surface->SetScreenTarget(1);
    EXPECT_FALSE(surface->ShowsBuffer());
    EXPECT_EQ(&surface->ShownImage(), &surface->FrontImage());
    EXPECT_EQ(surface->FrontImage(), surface->BackBuffer());
    EXPECT_EQ(repainted.back(), QRect(0, 0, 60, 60));
    surface->SetRepaintHandler(nullptr);
    // Without a buffer the window is all there is to show.
    auto unbuffered = MakeSurface(false, 20, 20);
    unbuffered->BeginShowingBuffer();
    EXPECT_FALSE(unbuffered->ShowsBuffer());
    EXPECT_EQ(&unbuffered->ShownImage(), &unbuffered->FrontImage());
}

// A fresh surface holds nothing but its background until something is drawn on it.
TEST_F(WindowSurface, AFreshSurfaceIsBlankUntilDrawnOn)
{
    auto surface = MakeSurface(true, 30, 20);
    EXPECT_TRUE(surface->IsBlank());
    EXPECT_EQ(surface->BackgroundColor(), Color(kBackground));
    EXPECT_EQ(CountColor(surface->FrontImage(), Color(kBackground)), 30 * 20);
    // Blank means holding nothing but the current background. With another index the old fill no
    // longer matches, and going back to the first index makes the surface blank again.
    surface->SetBackgroundColorIndex(kRed);
    EXPECT_FALSE(surface->IsBlank());
    surface->SetBackgroundColorIndex(kBackground);
    EXPECT_TRUE(surface->IsBlank());
    // Each change alone ends the blank state. Clearing, growing and scrolling leave only
    // background pixels behind, so IsBlank has to follow what was done to the surface rather than
    // search for another colour.
    const std::vector<std::function<void(CWindowSurface&)>> changes {
        [](CWindowSurface& s) {
            DrawBar(s, kRed, {0, 0, 5, 5});
        },
        [](CWindowSurface& s) { s.ClearRect(nullptr); },
        [](CWindowSurface& s) { s.GrowBuffer(40, 30, true); },
        [](CWindowSurface& s) { s.Scroll(2, 0, 30, 20, 0, 0, 1); },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        auto changed = MakeSurface(true, 30, 20);
        changes[i](*changed);
        changed->EndIfCurrent();
        EXPECT_FALSE(changed->IsBlank()) << i;
    }
}

TEST_F(WindowSurface, ClearingReachesBothWhateverTheFlags)
{
    auto surface = MakeSurface(true, 30, 30);
    DrawBar(*surface, kRed, {0, 0, 30, 30});
    // With both targets off, nothing but a clear that ignores the flags can alter either image.
    surface->SetScreenTarget(0);
    surface->SetBufferTarget(0);
    const DevicePixelRect r {5, 5, 9, 9};
    surface->ClearRect(&r);
    surface->EndIfCurrent();
    for (const QImage* image : {&surface->FrontImage(), &surface->BackBuffer()}) {
        // Columns and rows 5 to 9 with both ends included are five pixels each way.
        EXPECT_EQ(ColorBox(*image, Color(kBackground)), QRect(5, 5, 5, 5));
    }
}

TEST_F(WindowSurface, ScrollingShowsTheBufferShifted)
{
    auto surface = MakeSurface(true, 60, 40);
    DrawBar(*surface, kRed, {0, 0, 30, 40});
    DrawBar(*surface, kBlue, {30, 0, 60, 40});
    const QImage buffer = surface->BackBuffer().copy();
    // Window column x now shows buffer column x - 20: column 20 shows 0 and 49 shows 29, both red,
    // and 50 shows 30, the first blue one. The 20 uncovered columns get the background, and the
    // buffer does not move.
    surface->Scroll(20, 0, 60, 40, 0, 0, 1);
    surface->EndIfCurrent();
    const QImage& front = surface->FrontImage();
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(At(front, x, 20), Color(kBackground)) << x;
    EXPECT_EQ(At(front, 20, 20), Color(kRed));
    EXPECT_EQ(At(front, 49, 20), Color(kRed));
    EXPECT_EQ(At(front, 50, 20), Color(kBlue));
    EXPECT_EQ(surface->BackBuffer(), buffer);
}

TEST_F(WindowSurface, UnbufferedSurfacesClearInsteadOfCopying)
{
    auto surface = MakeSurface(false, 30, 30);
    // Without a buffer the request to draw to one is not taken up, and the flag stays off.
    EXPECT_EQ(surface->SetBufferTarget(1), 0);
    EXPECT_FALSE(surface->DrawsToBuffer());
    EXPECT_TRUE(surface->BackBuffer().isNull());
    DrawBar(*surface, kRed, {0, 0, 30, 30});
    EXPECT_GT(CountColor(surface->FrontImage(), Color(kRed)), 800);
    const DevicePixelRect r {0, 0, 9, 9};
    // There is no buffer to copy from, so the area is filled with the background instead; 0 to 9
    // gives 10 x 10 pixels.
    surface->BlitToWindow(&r);
    surface->EndIfCurrent();
    EXPECT_EQ(ColorBox(surface->FrontImage(), Color(kBackground)), QRect(0, 0, 10, 10));
    // Scrolling has no picture to shift either and clears the whole surface, not just the 10 x 10
    // named in the call.
    surface->Scroll(5, 5, 10, 10, 0, 0, 1);
    surface->EndIfCurrent();
    EXPECT_EQ(CountColor(surface->FrontImage(), Color(kBackground)), 30 * 30);
}

TEST_F(WindowSurface, ALentContextReceivesTheDrawing)
{
    auto surface = MakeSurface(true, 40, 40);
    QImage paper(40, 40, QImage::Format_RGB32);
    paper.fill(Qt::white);
    {
        CPainterContext lent(paper);
        // The lent context takes the window's place: the bar goes to the paper and the buffer, and
        // the front image gets none of it. It has to be handed back before the context goes out of
        // scope.
        surface->SetTargetDC(&lent);
        DrawBar(*surface, kRed, {0, 0, 20, 20});
        surface->SetTargetDC(nullptr);
    }
    EXPECT_GT(CountColor(paper, Color(kRed)), 300);
    EXPECT_EQ(CountColor(surface->FrontImage(), Color(kRed)), 0);
    EXPECT_GT(CountColor(surface->BackBuffer(), Color(kRed)), 300);
}

TEST_F(WindowSurface, CopyToAnotherContext)
{
    auto surface = MakeSurface(true, 40, 40);
    DrawBar(*surface, kRed, {0, 0, 40, 40});
    QImage target(40, 40, QImage::Format_RGB32);
    target.fill(Qt::black);
    {
        CPainterContext dc(target);
        // The area is copied to the same place in the target: columns 10 to 19 and rows 10 to 14
        // make 10 x 5 pixels.
        const DevicePixelRect r {10, 10, 19, 14};
        surface->CopyTo(&r, dc);
    }
    EXPECT_EQ(ColorBox(target, Color(kRed)), QRect(10, 10, 10, 5));
    auto unbuffered = MakeSurface(false, 40, 40);
    {
        CPainterContext dc(target);
        // A null rectangle means the whole surface. Without a buffer the target is filled with the
        // background, which also covers the red copied before.
        unbuffered->CopyTo(nullptr, dc);
    }
    EXPECT_EQ(CountColor(target, Color(kBackground)), 40 * 40);
}

TEST_F(WindowSurface, RedrawWithThePictureAppearingAsItIsDrawn)
{
    auto surface = MakeSurface(true, 50, 50);
    int repaints = 0;
    surface->SetRepaintHandler([&](const QRect&) { ++repaints; });
    // Both targets are still on and no blit follows, so the repaints must come from the clearing
    // and drawing themselves.
    surface->ClearRect(nullptr);
    DrawBar(*surface, kBlue, {5, 5, 45, 45});
    EXPECT_GT(repaints, 0);
    EXPECT_EQ(surface->FrontImage(), surface->BackBuffer());
    surface->SetRepaintHandler(nullptr);
}

} // namespace
