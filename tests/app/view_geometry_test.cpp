// What part of the map the view shows: the whole map laid onto the surface, fitting to the
// window, the zoom limits, every view operation, the scale, and extents or windows that would
// make the arithmetic divide by zero.
#include "app/view/view_geometry.h"
#include "tools/maprender/headless_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace view;

// The sample map's extent (World Miller Cylindrical, metres).
constexpr MapRect kWorld {-20037508.34, -14691480.77, 20037508.34, 12666630.1};

// The first operand is widened to double before the subtraction, so the size is not rounded to
// float again. The result is signed: an inverted rectangle gives a negative width.
double Width(const FloatRect& r)
{
    return double(r.x1) - r.x0;
}

double Height(const FloatRect& r)
{
    return double(r.y1) - r.y0;
}

// The window size goes in before the map, so that ShowNewMap can fit the whole map to it. A size
// without area is allowed: the reference scale then stays 0 until a Resize gives the window an
// area.
CViewGeometry ViewOf(const MapRect& extent, int width, int height)
{
    CViewGeometry g;
    g.SetClientSize(width, height);
    g.ShowNewMap(extent);
    return g;
}

// Gathers the results a division by zero would reach: the rectangles, both forms of the scale, the
// zoom ratio, and the far corner of the window taken back to map coordinates. NaN and infinity
// spread through further arithmetic, so a bad step earlier on tends to show in one of these.
bool AllFinite(const CViewGeometry& g)
{
    const MapRect world = g.GetVisibleWorldRect();
    const MapPoint corner = g.ClientToMap(g.GetClientWidth(), g.GetClientHeight());
    return IsFinite(g.GetVisibleRect()) && IsFinite(g.GetFloatExtent()) && std::isfinite(world[0])
        && std::isfinite(world[3]) && std::isfinite(g.GetScale(false)) && std::isfinite(g.GetScale(true))
        && std::isfinite(g.GetZoomRatio()) && std::isfinite(corner.x) && std::isfinite(corner.y);
}

// Both axes get the same scale; the longer one spans the whole surface range.
TEST(ViewGeometry, LaysTheWholeMapOntoTheSurfaceUndistorted)
{
    struct Case {
        const char* name;
        MapRect extent;
        FloatRect surface;
    };
    // The surface runs from -500000 to 500000 and the map's centre lands on 0. Wide: 200 map units
    // fill 1000000, so one unit is 5000 and the height of 100 becomes 500000, or 250000 either
    // side. Tall: 200 units of height again give 5000 each, so the width of 50 becomes 125000
    // either side.
    for (const Case& c : {
             Case {"wide", {0, 0, 200, 100}, {kSurfaceLow, -250000, kSurfaceHigh, 250000}},
             Case {"tall", {10, 10, 60, 210}, {-125000, kSurfaceLow, 125000, kSurfaceHigh}},
             Case {"square", {-1, -1, 1, 1}, {kSurfaceLow, kSurfaceLow, kSurfaceHigh, kSurfaceHigh}},
         }) {
        SCOPED_TRACE(c.name);
        const FloatRect surface = CViewGeometry::SurfaceRectFor(c.extent);
        EXPECT_EQ(surface, c.surface);
        CViewGeometry g = ViewOf(c.extent, 400, 400);
        // The window is square but two of the extents are not, so equal scales show that fitting
        // added room on the short side and did not stretch the map.
        EXPECT_NEAR(g.GetMapping().GetScaleX(), g.GetMapping().GetScaleY(), 1e-12);
    }
}

// F12: extents that are empty, inverted, not finite or enormous, in windows of every size: the
// view stays finite and never divides by zero.
TEST(ViewGeometry, DegenerateExtentsAndWindowsStayFinite)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        MapRect extent;
    };
    // Each row breaks a different step. In the overflowing one both edges are finite, but their
    // difference, 3.4e308, is beyond the range of a double. The tiny one has a positive size that
    // turns into 0 as soon as it is stored as a float.
    const Case cases[] = {
        {"empty point", {5, 5, 5, 5}},
        {"no width", {5, 0, 5, 10}},
        {"no height", {0, 5, 10, 5}},
        {"inverted", {10, 10, 0, 0}},
        {"not a number", {nan, 0, 1, 1}},
        {"infinite", {-inf, -inf, inf, inf}},
        {"overflowing width", {-1.7e308, 0, 1.7e308, 1}},
        {"enormous", {-1e300, -1e300, 1e300, 1e300}},
        {"needle", {0, 0, 1e12, 1e-6}},
        {"tiny", {0, 0, 1e-300, 1e-300}},
    };
    // No area at all, no height, no width, an ordinary window, and the smallest one that still has
    // an area.
    const int sizes[][2] = {{0, 0}, {800, 0}, {0, 600}, {800, 600}, {1, 1}};
    for (const Case& c : cases) {
        for (const auto& size : sizes) {
            SCOPED_TRACE(
                std::string(c.name) + " in " + std::to_string(size[0]) + "x" + std::to_string(size[1]));
            CViewGeometry g = ViewOf(c.extent, size[0], size[1]);
            EXPECT_TRUE(AllFinite(g));
            EXPECT_GT(Width(g.GetFloatExtent()), 0);
            EXPECT_GT(Height(g.GetFloatExtent()), 0);
            // From here each kind of view change runs once on the same object, so a bad value left
            // by one would be fed to the next. Their return values don't matter here: an operation
            // may refuse, as long as the state stays finite.
            g.ZoomToDraggedRect(1, 1, 1, 1);
            g.ZoomToDraggedRect(0, 0, 50, 40);
            g.PanByPixels(10, -10);
            g.CenterOnPoint(3, 3);
            // In the 0x0 window the current scale is 0, so this also asks for a scale of 0.
            g.ZoomToScale(g.GetScale(false) / 3);
            g.ZoomToGroundWidth(1000);
            // Swapping the sides turns 800x0 into 0x800, so the missing side changes while a view
            // is already set.
            g.Resize(size[1], size[0]);
            g.ShowViewRequest({0, 0}, 0, 0);
            g.ZoomToFullExtent();
            EXPECT_TRUE(AllFinite(g));
        }
    }
    // Inverted corners are swapped, not rejected. An axis without size takes the length of the
    // other around its own centre: x = 5 with a height of 10 becomes 0 to 10.
    const MapRect sound = CViewGeometry::SoundExtent({10, 20, 0, 0});
    EXPECT_EQ(sound, (MapRect {0, 0, 10, 20}));
    EXPECT_EQ(CViewGeometry::SoundExtent({nan, 0, 1, 1}), (MapRect {0, 0, 1, 1}));
    EXPECT_EQ(CViewGeometry::SoundExtent({5, 0, 5, 10}), (MapRect {0, 0, 10, 10}));
}

// The rectangle only grows, around its centre, to the window's aspect.
TEST(ViewGeometry, FitsRectanglesToTheWindowsAspect)
{
    struct Case {
        const char* name;
        int width, height;
        FloatRect in, out;
    };
    // A 400x200 window has aspect 2, so a 100x100 rectangle needs a width of 200 around x = 50,
    // which gives -50 to 150. With no width, the height of 100 still asks for 200 around x = 10:
    // -90 to 110. With no height, 100 / 2 = 50 around y = 10: -15 to 35. A window without area has
    // no aspect, so the rectangle comes back unchanged.
    for (const Case& c : {
             Case {"window wider", 400, 200, {0, 0, 100, 100}, {-50, 0, 150, 100}},
             Case {"window taller", 200, 400, {0, 0, 100, 100}, {0, -50, 100, 150}},
             Case {"same aspect", 300, 150, {-20, -10, 20, 10}, {-20, -10, 20, 10}},
             Case {"no width", 400, 200, {10, 0, 10, 100}, {-90, 0, 110, 100}},
             Case {"no height", 400, 200, {0, 10, 100, 10}, {0, -15, 100, 35}},
             Case {"no window", 0, 200, {0, 0, 100, 100}, {0, 0, 100, 100}},
             Case {"flat window", 400, 0, {0, 0, 100, 100}, {0, 0, 100, 100}},
         }) {
        SCOPED_TRACE(c.name);
        // No map is shown: fitting needs the client size alone.
        CViewGeometry g;
        g.SetClientSize(c.width, c.height);
        EXPECT_EQ(g.FitRectToWindow(c.in), c.out);
    }
}

// Every view change goes through the zoom limits; the position is never clamped.
TEST(ViewGeometry, SetVisibleRectClampsTheSizeNotThePosition)
{
    // Map and window both have aspect 2, so fitting adds nothing and the same limits hold on both
    // axes.
    CViewGeometry g = ViewOf({0, 0, 200, 100}, 400, 200);
    const double fullWidth = Width(g.GetFloatExtent()), fullHeight = Height(g.GetFloatExtent());
    struct Case {
        const char* name;
        FloatRect in;
        double width, height;
        double cx, cy;
    };
    // The far-away row is centred at 4.05e6, well outside the surface's 500000, and must stay
    // there. Near 4e6 neighbouring floats are 0.25 apart, which is why the centres are compared to
    // within 0.5. Inverted corners are put in order before the size is judged.
    for (const Case& c : {
             Case {"too small", {10, 10, 10.001f, 10.001f}, fullWidth * kMinZoomFraction,
                 fullHeight * kMinZoomFraction, 10, 10},
             Case {"too large", {-1e8f, -1e8f, 1e8f, 1e8f}, fullWidth * kMaxZoomFactor,
                 fullHeight * kMaxZoomFactor, 0, 0},
             Case {"far away", {4e6f, 4e6f, 4.1e6f, 4.05e6f}, 1e5, 5e4, 4.05e6, 4.025e6},
             Case {"inverted", {100, 50, -100, -50}, 200, 100, 0, 0},
         }) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(g.SetVisibleRect(c.in));
        const FloatRect v = g.GetVisibleRect();
        EXPECT_NEAR(Width(v), c.width, c.width * 1e-5);
        EXPECT_NEAR(Height(v), c.height, c.height * 1e-5);
        EXPECT_NEAR(v.Centre().x, c.cx, 0.5);
        EXPECT_NEAR(v.Centre().y, c.cy, 0.5);
    }
    // A rectangle that is not finite is refused as a whole, and the view from the last case stays
    // exactly as it was.
    const FloatRect before = g.GetVisibleRect();
    EXPECT_FALSE(g.SetVisibleRect({0, 0, NAN, 1}));
    EXPECT_FALSE(g.SetVisibleRect({-INFINITY, 0, INFINITY, 1}));
    EXPECT_EQ(g.GetVisibleRect(), before);
}

// Zooming in stops at the minimum fraction of the whole surface, zooming out at the maximum.
TEST(ViewGeometry, RepeatedZoomsStopAtTheLimits)
{
    CViewGeometry g = ViewOf(kWorld, 800, 500);
    // The map is taller than the window: its height binds, fitting widens.
    const double fullHeight = Height(g.GetFloatExtent());
    // Each pass is a click on the window's centre, which halves the view. Sixty halvings go far
    // past the limit, so the later ones must settle on it without drifting or losing the aspect.
    for (int i = 0; i < 60; ++i)
        g.ZoomToDraggedRect(400, 250, 400, 250);
    EXPECT_NEAR(
        Height(g.GetVisibleRect()), fullHeight * kMinZoomFraction, fullHeight * kMinZoomFraction * 1e-3);
    EXPECT_NEAR(Width(g.GetVisibleRect()) / Height(g.GetVisibleRect()), 1.6, 1e-3);
    // Clicks that can no longer shrink the view are pushed too, so the depth counts operations,
    // not visible changes.
    EXPECT_EQ(g.GetHistory().GetDepth(), 60);
    // The same number of doublings leads from the lower limit up to the upper one.
    for (int i = 0; i < 60; ++i)
        g.CenterOnPoint(400, 250);
    EXPECT_NEAR(Height(g.GetVisibleRect()), fullHeight * kMaxZoomFactor, fullHeight * kMaxZoomFactor * 1e-3);
    EXPECT_NEAR(Width(g.GetVisibleRect()) / Height(g.GetVisibleRect()), 1.6, 1e-3);
    EXPECT_TRUE(AllFinite(g));
}

// A click (a drag of 3 pixels or less either way) zooms in two-fold around it; a drag of 4 or
// more zooms to the dragged rectangle widened to the window's aspect.
TEST(ViewGeometry, ClickAndDragZoom)
{
    struct Case {
        const char* name;
        int left, top, right, bottom;
        double widthFactor; // of the visible width before
        int centreX, centreY; // client pixel that becomes the centre
    };
    // The window is 800 pixels wide with aspect 1.6. A 4x4 drag is widened to 6.4 pixels, hence
    // 6.4 / 800. A 200x50 drag is wide enough already: 200 / 800 = 0.25. A 100x200 drag needs 200
    // * 1.6 = 320 pixels of width, or 0.4. One short side is enough for a click, even with 50
    // pixels the other way, and its centre is the middle in whole pixels: (200 + 203) / 2 = 201.
    for (const Case& c : {
             Case {"click", 200, 100, 200, 100, 0.5, 200, 100},
             Case {"three pixels", 200, 100, 203, 150, 0.5, 201, 125},
             Case {"three pixels high", 100, 100, 300, 103, 0.5, 200, 101},
             Case {"four pixels", 200, 100, 204, 104, 6.4 / 800, 202, 102},
             Case {"drag", 100, 100, 300, 150, 0.25, 200, 125},
             Case {"drag to the aspect", 100, 100, 200, 300, 0.4, 150, 200},
             Case {"dragged backwards", 300, 150, 100, 100, 0.25, 200, 125},
         }) {
        SCOPED_TRACE(c.name);
        CViewGeometry g = ViewOf(kWorld, 800, 500);
        const double width = Width(g.GetVisibleRect());
        // The centre is read before the zoom, since the same pixel means another surface point
        // afterwards.
        const FloatPoint centre = g.ClientToSurface(c.centreX, c.centreY);
        g.ZoomToDraggedRect(c.left, c.top, c.right, c.bottom);
        EXPECT_NEAR(Width(g.GetVisibleRect()), width * c.widthFactor, width * c.widthFactor * 1e-4);
        EXPECT_NEAR(Width(g.GetVisibleRect()) / Height(g.GetVisibleRect()), 800.0 / 500, 1e-4);
        EXPECT_NEAR(g.GetVisibleRect().Centre().x, centre.x, width * 1e-5);
        EXPECT_NEAR(g.GetVisibleRect().Centre().y, centre.y, width * 1e-5);
        EXPECT_EQ(g.GetHistory().GetDepth(), 1);
    }
}

// The map moves with the mouse: what lay under a pixel lies under the pixel moved by (dx, dy).
TEST(ViewGeometry, PanMovesTheContentWithTheMouse)
{
    for (const auto& [dx, dy] : {std::pair {100, 0}, {0, 100}, {-40, 30}, {0, 0}}) {
        CViewGeometry g = ViewOf(kWorld, 800, 500);
        // Zooming in first makes the pan start from a view other than the whole map. The {0, 0}
        // pair checks that a pan without movement shifts nothing.
        g.ZoomToDraggedRect(400, 250, 400, 250);
        const MapPoint before = g.ClientToMap(300, 200);
        g.PanByPixels(dx, dy);
        const MapPoint after = g.ClientToMap(300 + dx, 200 + dy);
        // Map units per pixel; a tenth of a pixel is the error allowed.
        const double pixel = g.GetVisibleWidth() / 800;
        EXPECT_NEAR(after.x, before.x, pixel / 10) << dx << "," << dy;
        EXPECT_NEAR(after.y, before.y, pixel / 10) << dx << "," << dy;
    }
}

TEST(ViewGeometry, RecentreDoublesTheViewAroundThePoint)
{
    CViewGeometry g = ViewOf(kWorld, 800, 500);
    // The drag of 200x125 pixels already has the window's aspect of 1.6, so nothing is widened and
    // the doubling starts from exactly this rectangle.
    g.ZoomToDraggedRect(100, 100, 300, 225);
    const FloatRect before = g.GetVisibleRect();
    // Taken while the old view is still in force; CenterOnPoint changes what pixel (600, 400)
    // stands for.
    const FloatPoint point = g.ClientToSurface(600, 400);
    g.CenterOnPoint(600, 400);
    EXPECT_NEAR(Width(g.GetVisibleRect()), 2 * Width(before), 1e-3 * Width(before));
    EXPECT_NEAR(Height(g.GetVisibleRect()), 2 * Height(before), 1e-3 * Height(before));
    EXPECT_NEAR(g.GetVisibleRect().Centre().x, point.x, 1);
    EXPECT_NEAR(g.GetVisibleRect().Centre().y, point.y, 1);
}

// Every change but the previous view and the whole map pushes what it replaces; the whole map
// clears the history.
TEST(ViewGeometry, HistoryGoesBackThroughTheChanges)
{
    CViewGeometry g = ViewOf(kWorld, 800, 500);
    const FloatRect whole = g.GetVisibleRect();
    g.ZoomToDraggedRect(100, 100, 300, 225);
    const FloatRect zoomed = g.GetVisibleRect();
    g.PanByPixels(50, 50);
    g.CenterOnPoint(10, 10);
    EXPECT_EQ(g.GetHistory().GetDepth(), 3);
    // Three changes were pushed, so two steps back undo the recentring and the pan and leave the
    // first zoom. Going back pushes nothing itself, or the third step could not reach the whole
    // map and empty the history. The rectangles are compared exactly, with no tolerance for
    // recalculation.
    ASSERT_TRUE(g.ZoomPrevious());
    ASSERT_TRUE(g.ZoomPrevious());
    EXPECT_EQ(g.GetVisibleRect(), zoomed);
    ASSERT_TRUE(g.ZoomPrevious());
    EXPECT_EQ(g.GetVisibleRect(), whole);
    EXPECT_FALSE(g.ZoomPrevious());

    g.ZoomToDraggedRect(100, 100, 300, 225);
    g.ZoomToFullExtent();
    EXPECT_TRUE(g.GetHistory().IsEmpty());
    EXPECT_FALSE(g.ZoomPrevious());
    EXPECT_EQ(g.GetVisibleRect(), whole);
}

// The whole map's scale is the one maprender's headless view computes for the same window.
TEST(ViewGeometry, ScaleOfTheWholeMapAgreesWithTheHeadlessView)
{
    // The map's aspect is about 1.46. The first two windows are wider than that, so the height
    // decides the scale; in the 300x900 one the width does.
    for (const auto& [width, height] : {std::pair {800, 500}, {1920, 1080}, {300, 900}}) {
        CViewGeometry g = ViewOf(kWorld, width, height);
        // The resolution changes after ViewOf has shown the map, so the whole map is shown again
        // before any scale is compared.
        g.SetPixelsPerUnit(headless::kScreenDpi / headless::kMetresPerInch);
        g.ZoomToFullExtent();
        headless::WholeMapView oracle;
        oracle.Fit(kWorld, width, height);
        EXPECT_NEAR(g.GetScale(false), oracle.GetScale(0), oracle.GetScale(0) * 1e-6)
            << width << "x" << height;
        EXPECT_NEAR(g.GetReferenceScale(), oracle.GetScale(0), oracle.GetScale(0) * 1e-6);
        double visible[4];
        oracle.GetVisibleWorldRect(visible);
        const MapRect world = g.GetVisibleWorldRect();
        // The tolerance is a millionth of the world's width, about 40 metres.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(world[i], visible[i], 40075016.0 * 1e-6) << i;
        EXPECT_DOUBLE_EQ(g.GetZoomRatio(), 1);
    }
}

TEST(ViewGeometry, ScaleAndWidthRequestsGiveWhatWasAsked)
{
    CViewGeometry g = ViewOf(kWorld, 800, 500);
    g.SetUnitsFactor(2); // two metres per map unit
    g.ZoomToFullExtent();
    // With two metres per unit the scale must count ground metres, not map units. The zoom ratio
    // is the whole map's scale divided by the current one, so it grows as the view zooms in.
    g.ZoomToScale(5e6);
    EXPECT_NEAR(g.GetScale(false), 5e6, 5e6 * 1e-5);
    EXPECT_NEAR(g.GetZoomRatio(), g.GetReferenceScale() / 5e6, 1e-4);
    // The width is asked for in metres: 3e6 metres are 1.5e6 map units here, so the check
    // multiplies the visible width by the factor again.
    g.ZoomToGroundWidth(3e6);
    EXPECT_NEAR(g.GetVisibleWidth() * g.GetUnitsFactor(), 3e6, 3e6 * 1e-5);
    EXPECT_EQ(g.GetHistory().GetDepth(), 2);
}

// Resizing keeps the centre and the scale; a window without area keeps the view until it has one.
TEST(ViewGeometry, ResizeKeepsCentreAndScale)
{
    CViewGeometry g = ViewOf(kWorld, 800, 500);
    g.ZoomToDraggedRect(100, 100, 300, 225);
    const double scale = g.GetScale(false);
    const FloatPoint centre = g.GetVisibleRect().Centre();
    // Keeping the scale means the visible rectangle must change: its width grows by 1000 / 800 and
    // its height shrinks to 300 / 500 of what it was.
    g.Resize(1000, 300);
    EXPECT_NEAR(g.GetScale(false), scale, scale * 1e-5);
    EXPECT_NEAR(g.GetVisibleRect().Centre().x, centre.x, 1);
    EXPECT_NEAR(g.GetVisibleRect().Centre().y, centre.y, 1);
    const FloatRect before = g.GetVisibleRect();
    // The rectangle is kept so that the next real size has something to start from, but without
    // pixels there is no scale and 0 is reported.
    g.Resize(0, 0);
    EXPECT_EQ(g.GetVisibleRect(), before);
    EXPECT_EQ(g.GetScale(false), 0);
    g.Resize(500, 500);
    EXPECT_TRUE(AllFinite(g));
    EXPECT_GT(g.GetScale(false), 0);

    // A map shown while the window had no area gets its reference scale once it has one.
    CViewGeometry hidden = ViewOf(kWorld, 0, 0);
    // 0 stands for a reference scale that is not known yet.
    EXPECT_EQ(hidden.GetReferenceScale(), 0);
    hidden.Resize(800, 500);
    EXPECT_NEAR(hidden.GetReferenceScale(), ViewOf(kWorld, 800, 500).GetReferenceScale(), 1);
}

TEST(ViewGeometry, ViewRequestsKeepBetweenTheZoomLimits)
{
    CViewGeometry g = ViewOf(kWorld, 800, 500);
    const double reference = g.GetReferenceScale();
    struct Case {
        const char* name;
        double width, scale;
        double expectedScale;
    };
    // At 96 pixels per inch 800 pixels are about 0.2117 metres, so a ground width of 211667 metres
    // gives a scale of 1e6. Without a usable width or scale the view goes to the closest zoom, and
    // a negative width counts as none. 1e300 does not fit a float, yet must end at the upper limit
    // and not as infinity.
    for (const Case& c : {
             Case {"centre only", 0, 0, reference * kMinZoomFraction},
             Case {"width", 800 * 0.0254 / 96 * 1e6, 0, 1e6},
             Case {"scale", 0, 2e6, 2e6},
             Case {"scale too small", 0, 1, reference * kMinZoomFraction},
             Case {"negative width", -5e5, 0, reference * kMinZoomFraction},
             Case {"scale past the float range", 0, 1e300, reference * kMaxZoomFactor},
         }) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(g.ShowViewRequest({1e6, 2e6}, c.width, c.scale));
        EXPECT_NEAR(g.GetScale(false), c.expectedScale, c.expectedScale * 1e-4);
        const MapRect world = g.GetVisibleWorldRect();
        EXPECT_NEAR((world[0] + world[2]) / 2, 1e6, g.GetVisibleWidth() * 1e-3);
        EXPECT_NEAR((world[1] + world[3]) / 2, 2e6, g.GetVisibleWidth() * 1e-3);
        // Unlike the zoom operations, a request leaves nothing to go back to.
        EXPECT_TRUE(g.GetHistory().IsEmpty());
    }
    // A centre or width that is not finite is refused and the view stays. A window without area
    // refuses even a sound request, as the last check shows.
    const FloatRect before = g.GetVisibleRect();
    EXPECT_FALSE(g.ShowViewRequest({NAN, 0}, 0, 1e6));
    EXPECT_FALSE(g.ShowViewRequest({0, 0}, INFINITY, 0));
    EXPECT_EQ(g.GetVisibleRect(), before);
    CViewGeometry closed = ViewOf(kWorld, 0, 0);
    EXPECT_FALSE(closed.ShowViewRequest({0, 0}, 1000, 0));
}

// What printing and copying show: the visible rectangle clipped to the map where they overlap.
TEST(ViewGeometry, PrintedRegionIsClippedToTheMap)
{
    CViewGeometry g = ViewOf({0, 0, 200, 100}, 400, 200);
    struct Case {
        const char* name;
        FloatRect visible, printed;
    };
    // The map covers x to 500000 and y to 250000, so the second row loses what lies beyond those
    // edges. A view that only shares the edge x = 500000 has no area in common with the map and is
    // printed unclipped, as is one wholly outside.
    for (const Case& c : {
             Case {"inside", {-1000, -1000, 1000, 0}, {-1000, -1000, 1000, 0}},
             Case {"partly outside", {400000, 200000, 600000, 300000}, {400000, 200000, 500000, 250000}},
             Case {"wholly outside", {600000, 300000, 800000, 400000}, {600000, 300000, 800000, 400000}},
             Case {"touching", {500000, 0, 700000, 100000}, {500000, 0, 700000, 100000}},
         }) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(g.SetVisibleRect(c.visible));
        // The rows all have the window's aspect of 2 and lie within the zoom limits. This makes
        // sure of it: a rectangle altered on the way in would make the expected print area
        // meaningless.
        ASSERT_EQ(g.GetVisibleRect(), c.visible);
        EXPECT_EQ(g.GetPrintedRect(), c.printed);
    }
}

} // namespace
