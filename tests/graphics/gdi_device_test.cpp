/*
 * Draws on image-backed devices and checks both the pixels and the device state behind them.
 * Attributes set on a device become pens, brushes and fonts, and drawing calls carry world
 * coordinates through clipping and the transform to device pixels. Counters in the test device
 * tell which way a shape took: polygonSizes and polygonSets show polygon output, while begins and
 * ends show contexts being prepared and given up. At most one device is current, through the
 * global g_currentDevice. In the default mapping world y runs upwards and device rows downwards,
 * so on a 60-row image world y 40 is row 20.
 */
#include "graphics/cached_font.h"
#include "graphics/gdi_device.h"
#include "graphics/highlight_style.h"
#include "graphics/line_types.h"
#include "graphics/polyline_primitive.h"
#include "graphics/rectangle_primitive.h"
#include "graphics/symbol_definition.h"
#include "tests/graphics/gdi_device_test_support.h"

#include <QPolygonF>

#include <cmath>
#include <limits>
#include <numbers>

using namespace gditest;

namespace {

using GdiDevice = GraphicsLibraryTest;

// One row of the pen table: type, width, mode, scale and dpi go in; style, pixels and ownDash are
// expected. ownDash means that the device walks the dash pattern itself instead of leaving it to
// the pen.
struct PenCase {
    const char* name;
    int type;
    int width;
    int mode;
    bool scale;
    double dpi;
    PenStyle style;
    int pixels;
    bool ownDash;
};

// Length widths are tenths of a millimetre and are cut to whole pixels: 10 is 1 mm, 3.78 pixels at
// 96 dpi, so 3. The pen dashes by itself only for the thin built-in types; a wider dash or a type
// outside them gets an InsideFrame pen and a walked pattern. Scaling multiplies a pixel width by a
// whole factor, 3 * 4 = 12 at 400 dpi, but leaves width 1 alone. A negative width ends as 0.
const PenCase kPenCases[] = {
    {"length at 96 dpi", 0, 10, kWidthLength, false, 96, PenStyle::InsideFrame, 3, false},
    {"thin dash", 1, 1, kWidthPixels, false, 96, PenStyle::Dash, 1, false},
    {"thin dot", 2, 0, kWidthLength, false, 96, PenStyle::Dot, 0, false},
    {"thin dash-dot-dot", 4, 1, kWidthPixels, false, 96, PenStyle::DashDotDot, 1, false},
    {"wide dash walks", 1, 2, kWidthPixels, false, 96, PenStyle::InsideFrame, 2, true},
    {"own type walks", 7, 0, kWidthPixels, false, 96, PenStyle::InsideFrame, 0, true},
    {"negative type walks", -3, 0, kWidthPixels, false, 96, PenStyle::InsideFrame, 0, true},
    {"scale factor 0 counts as 1", 0, 3, kWidthPixels, true, 50, PenStyle::InsideFrame, 3, false},
    {"scale factor 4", 0, 3, kWidthPixels, true, 400, PenStyle::InsideFrame, 12, false},
    {"width 1 never scaled", 0, 1, kWidthPixels, true, 400, PenStyle::InsideFrame, 1, false},
    {"unscaled pixels", 0, 3, kWidthPixels, false, 400, PenStyle::InsideFrame, 3, false},
    {"negative width", 0, -5, kWidthPixels, false, 96, PenStyle::InsideFrame, 0, false},
};

TEST_F(GdiDevice, PensFollowTypeWidthAndScaling)
{
    // Lines and edges get the same attributes, so one expected row serves both pens.
    for (const auto& c : kPenCases) {
        CImageDevice device(10, 10, c.dpi);
        device.SetScaleLineWidths(c.scale);
        device.SetScaleEdgeWidths(c.scale);
        device.SetLineAttributes(CLineAttributes(c.type, kRed, c.width, c.mode));
        device.SetEdgeAttributes(CEdgeAttributes(c.type, kRed, c.width, c.mode, 1));
        for (const auto& pen : {device.GetLinePen(), device.GetEdgePen()}) {
            ASSERT_TRUE(pen) << c.name;
            EXPECT_EQ(pen->style, c.style) << c.name;
            EXPECT_EQ(pen->width, c.pixels) << c.name;
            EXPECT_EQ(pen->color, Color(kRed)) << c.name;
        }
        EXPECT_EQ(device.IsLineOwnDashed(), c.ownDash) << c.name;
        EXPECT_EQ(device.IsEdgeOwnDashed(), c.ownDash) << c.name;
    }
}

// The last attribute, 0, hides the edge. There is still a pen object, with the Null style, and the
// dash walk is off although type 7 would otherwise ask for it.
TEST_F(GdiDevice, InvisibleEdgesHaveANullPen)
{
    CImageDevice device(10, 10);
    device.SetEdgeAttributes(CEdgeAttributes(7, kRed, 4, kWidthPixels, 0));
    ASSERT_TRUE(device.GetEdgePen());
    EXPECT_EQ(device.GetEdgePen()->style, PenStyle::Null);
    EXPECT_FALSE(device.IsEdgeOwnDashed());
}

TEST_F(GdiDevice, TheOwnDashPatternIsLaidOutForTheDevice)
{
    CImageDevice screen(10, 10, 96);
    screen.SetLineAttributes(CLineAttributes(9, kRed, 2, kWidthPixels));
    ASSERT_NE(screen.GetLineDashPattern(), nullptr);
    EXPECT_EQ(screen.GetLineDashPattern()->GetResolution(), 96);
    EXPECT_EQ(screen.GetLineDashPattern()->GetStepCount(), g_lineTypes[9]->GetStepCount());
    CImageDevice printer(10, 10, 600);
    printer.SetLineAttributes(CLineAttributes(9, kRed, 2, kWidthPixels));
    EXPECT_EQ(printer.GetLineDashPattern()->GetResolution(), 600);
    // The pattern is stretched by a whole factor: 600 / 96 is 6.25, cut to 6, so each step is
    // repeated six times and the dashes keep roughly their physical length.
    EXPECT_EQ(printer.GetLineDashPattern()->GetStepCount(), 6 * g_lineTypes[9]->GetStepCount());
    EXPECT_EQ(printer.WidthUnitInPixels(), 600);
    // An inch is 0.0254 m, which makes about 23622 pixels per metre.
    EXPECT_NEAR(printer.PixelsPerUnit(), 600 / 0.0254, 1e-6);
}

TEST_F(GdiDevice, BrushesFollowTheInteriorStyle)
{
    // Hatch numbers 1 to 6 select the six patterns, and the unlisted 9 falls back to horizontal.
    // The pattern style and the unlisted style 17 give a null brush, so such interiors stay
    // unpainted.
    const struct {
        int style, hatch;
        BrushStyle brush;
        HatchStyle pattern;
    } cases[] = {
        {kInteriorHollow, 1, BrushStyle::Null, HatchStyle::Horizontal},
        {kInteriorSolid, 1, BrushStyle::Solid, HatchStyle::Horizontal},
        {kInteriorHatch, 1, BrushStyle::Hatched, HatchStyle::Horizontal},
        {kInteriorHatch, 2, BrushStyle::Hatched, HatchStyle::Vertical},
        {kInteriorHatch, 3, BrushStyle::Hatched, HatchStyle::RisingDiagonal},
        {kInteriorHatch, 4, BrushStyle::Hatched, HatchStyle::FallingDiagonal},
        {kInteriorHatch, 5, BrushStyle::Hatched, HatchStyle::Cross},
        {kInteriorHatch, 6, BrushStyle::Hatched, HatchStyle::DiagonalCross},
        {kInteriorHatch, 9, BrushStyle::Hatched, HatchStyle::Horizontal},
        {kInteriorPattern, 1, BrushStyle::Null, HatchStyle::Horizontal},
        {17, 1, BrushStyle::Null, HatchStyle::Horizontal},
    };
    // The hatch is compared for hatched brushes only; the pattern column has no effect in the
    // other rows.
    for (const auto& c : cases) {
        CImageDevice device(10, 10);
        device.SetFillAttributes(CFillAttributes(c.style, kBlue, c.hatch, 0, 0, 0));
        ASSERT_TRUE(device.GetBrush());
        EXPECT_EQ(device.GetBrush()->style, c.brush) << c.style << "/" << c.hatch;
        if (c.brush == BrushStyle::Hatched)
            EXPECT_EQ(device.GetBrush()->hatch, c.pattern) << c.hatch;
    }
}

// The first output prepares the contexts and later output reuses them. MakeCurrent ends and begins
// again even on the device that is already current, and output on another device ends the previous
// one, so begins and ends follow each other strictly.
TEST_F(GdiDevice, OutputPreparesTheContextsOnceAndMakeCurrentStartsAgain)
{
    CImageDevice a(20, 20), b(20, 20);
    const FloatPoint line[] = {{1, 5}, {15, 5}};
    a.DrawPolyline(line, false);
    a.DrawPolyline(line, false);
    EXPECT_EQ(a.begins, 1);
    EXPECT_TRUE(a.IsCurrent());
    a.MakeCurrent();
    EXPECT_EQ(a.begins, 2);
    EXPECT_EQ(a.ends, 1);
    b.DrawPolyline(line, false);
    EXPECT_EQ(a.ends, 2);
    EXPECT_TRUE(b.IsCurrent());
    EXPECT_FALSE(a.IsCurrent());
    EXPECT_FALSE(a.GetLinePen()); // pens go with the contexts
    b.EndIfCurrent();
    EXPECT_EQ(g_currentDevice, nullptr);
}

TEST_F(GdiDevice, PolylinesAndTheirClippedPieces)
{
    CImageDevice device(100, 60);
    device.SetLineAttributes(CLineAttributes(0, kBlack, 0, kWidthPixels));
    // A single point has no segment and leaves the picture blank.
    const FloatPoint single[] = {{5, 5}};
    device.DrawPolyline(single, false);
    EXPECT_EQ(InkBox(device.Picture(), Color(kWhite)), QRect());

    device.SetClipRect({0, 0, 50, 60});
    // Leaves the clip at x = 50 and comes back at another height, so clipping has to make two
    // separate pieces of one polyline.
    const FloatPoint out[] = {{10, 40}, {70, 40}, {70, 20}, {10, 20}};
    device.DrawPolyline(out, true);
    const QImage& image = device.Picture();
    // World y 40 and 20 are device rows 20 and 40; x = 70 lies outside.
    EXPECT_EQ(Row(image, 20, 8, 52, Color(kWhite)), ".." + std::string(40, '#') + "...");
    // A stroke leaves out its last pixel. The first piece runs right and inks columns 10 to 49;
    // this one runs left from 50 and stops at 11.
    EXPECT_EQ(Row(image, 40, 8, 52, Color(kWhite)), "..." + std::string(40, '#') + "..");
    EXPECT_EQ(InkBox(image, Color(kWhite)).right(), 50);
}

// A clipped ring gets new sides along the clip rectangle. They bound the fill but must not be
// stroked, or a map cut into areas would show the cuts as lines.
TEST_F(GdiDevice, ClippedPolygonsHaveNoOutlineAlongTheClip)
{
    CImageDevice device(60, 60);
    device.SetFillAttributes(CFillAttributes(kInteriorSolid, kRed, 1, 0, 0, 0));
    device.SetEdgeAttributes(CEdgeAttributes(0, kBlack, 0, kWidthPixels, 1));
    device.SetClipRect({10, 10, 40, 40});
    const FloatPoint ring[] = {{-20, -20}, {50, -20}, {50, 30}, {-20, 30}, {-20, -20}};
    device.DrawPolygon(ring, true);
    const QImage& image = device.Picture();
    // The ring's top edge (world y 30, device row 30) is the only outline inside the clip.
    const std::string top = Row(image, 30, 0, 59, Color(kBlack));
    // Row writes a dot for pixels of the given background colour, here black, so the dots count
    // the black pixels of row 30. Equality with the whole image means there is no black elsewhere.
    EXPECT_EQ(CountColor(image, Color(kBlack)), int(std::count(top.begin(), top.end(), '.')));
    EXPECT_GT(CountColor(image, Color(kBlack)), 25);
    // World x 10 to 40 and y 10 to 30 become columns 10 to 39 and rows 30 to 49: the right and
    // bottom limits are exclusive.
    EXPECT_EQ(ColorBox(image, Color(kRed)), QRect(QPoint(10, 30), QPoint(39, 49)));
    EXPECT_EQ(InkBox(image, Color(kWhite)).top(), 30);
    for (int y = 31; y < 50; ++y) {
        EXPECT_EQ(At(image, 10, y), Color(kRed)) << y; // along the clip's left edge
        EXPECT_EQ(At(image, 39, y), Color(kRed)) << y; // and its right edge
    }
    for (int x = 10; x < 40; ++x)
        EXPECT_EQ(At(image, x, 49), Color(kRed)) << x; // and its bottom edge

    // The counterpart: a ring wholly inside the clip keeps its full outline, 2 * (40 + 20) = 120
    // pixels long.
    CImageDevice whole(60, 60);
    whole.SetFillAttributes(CFillAttributes(kInteriorSolid, kRed, 1, 0, 0, 0));
    whole.SetEdgeAttributes(CEdgeAttributes(0, kBlack, 0, kWidthPixels, 1));
    whole.SetClipRect({0, 0, 60, 60});
    const FloatPoint inside[] = {{10, 10}, {50, 10}, {50, 30}, {10, 30}, {10, 10}};
    whole.DrawPolygon(inside, true);
    EXPECT_GT(CountColor(whole.Picture(), Color(kBlack)), 100);
}

TEST_F(GdiDevice, HollowPolygonsAreTheirOutlineAsGiven)
{
    CImageDevice device(60, 60);
    device.SetFillAttributes(CFillAttributes(kInteriorHollow, kRed, 1, 0, 0, 0));
    device.SetEdgeAttributes(CEdgeAttributes(0, kBlack, 0, kWidthPixels, 1));
    // The last point does not repeat the first. A hollow polygon is stroked as given, so only two
    // sides appear.
    const FloatPoint open[] = {{10, 10}, {40, 10}, {40, 40}};
    device.DrawPolygon(open, false);
    const QImage& image = device.Picture();
    EXPECT_EQ(At(image, 25, 50), Color(kBlack)); // the bottom edge
    // World (25, 25), the middle of the line that would lead from the last point back to the
    // first.
    EXPECT_EQ(At(image, 25, 35), Color(kWhite)); // no closing edge across
    EXPECT_EQ(CountColor(image, Color(kRed)), 0);
}

// Two ways to end with nothing: the first ring lies wholly outside the clip, and the later shapes
// lie inside but have neither an interior nor a visible edge.
TEST_F(GdiDevice, PolygonsClippedAwayOrInvisibleDrawNothing)
{
    CImageDevice device(60, 60);
    device.SetFillAttributes(CFillAttributes(kInteriorSolid, kRed, 1, 0, 0, 0));
    device.SetClipRect({0, 0, 20, 20});
    const FloatPoint far[] = {{40, 40}, {50, 40}, {50, 50}, {40, 40}};
    device.DrawPolygon(far, true);
    device.SetFillAttributes(CFillAttributes(kInteriorHollow, kRed, 1, 0, 0, 0));
    device.SetEdgeAttributes(CEdgeAttributes(0, kBlack, 0, kWidthPixels, 0));
    const FloatPoint near[] = {{2, 2}, {15, 2}, {15, 15}, {2, 2}};
    device.DrawPolygon(near, true);
    device.DrawRectangle({2, 2, 10, 10}, true);
    EXPECT_EQ(InkBox(device.Picture(), Color(kWhite)), QRect());
}

TEST_F(GdiDevice, ClippingGrowsItsBuffersForHugeRings)
{
    // 40000 points crossing the clip rectangle back and forth: clipping adds points.
    std::vector<FloatPoint> ring;
    for (int i = 0; i < 40000; ++i) {
        const double a = 2 * std::numbers::pi * i / 40000;
        // Radius 20 lies inside the clip, which reaches 40 from the centre, and 90 lies outside it
        // at any angle. Each side of the ring therefore crosses the clip boundary and makes
        // clipping insert a point.
        const double r = i % 2 ? 90 : 20;
        ring.push_back({float(50 + r * std::cos(a)), float(50 + r * std::sin(a))});
    }
    ring.push_back(ring.front());
    CImageDevice device(100, 100);
    device.SetFillAttributes(CFillAttributes(kInteriorSolid, kRed, 1, 0, 0, 0));
    device.SetEdgeAttributes(CEdgeAttributes(0, kBlack, 0, kWidthPixels, 1));
    device.SetClipRect({10, 10, 90, 90});
    device.DrawPolygon(ring, true);
    // The set path gets the same ring as its single contour of 40001 points.
    const std::vector<int> counts = {int(ring.size())};
    device.DrawPolygonSet(ring, counts, true);
    // The buffers are global and must have grown to hold the ring with its added points.
    EXPECT_GT(g_deviceBuffers.points.size(), 16384u);
    EXPECT_GT(CountColor(device.Picture(), Color(kRed)), 1000);
    // Pixels beyond the clip would show points lost or mixed up while a buffer was growing.
    EXPECT_LE(InkBox(device.Picture(), Color(kWhite)).right(), 90);
}

// Converting a float outside the integer range, or a NaN, to an integer is undefined in C++, so
// world values must be bounded before they become pixels. The test goes through all 81 pairs of
// nine values, clipped and unclipped.
TEST_F(GdiDevice, ExtremeCoordinatesDrawWithoutHarm)
{
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float values[] = {0, 50, -3e38f, 3e38f, inf, -inf, nan, 1e9f, -1e9f};
    CImageDevice device(100, 100);
    // Hatching with a background, a walked dash, a pen dash and turned text with a background
    // bring in the drawing paths that do the most arithmetic on coordinates.
    device.SetFillAttributes(CFillAttributes(kInteriorHatch, kRed, 5, 1, kBlue, 0));
    device.SetEdgeAttributes(CEdgeAttributes(7, kBlack, 3, kWidthPixels, 1));
    device.SetLineAttributes(CLineAttributes(1, kBlack, 0, kWidthPixels));
    device.SetTextAttributes(CTextAttributes("Arial", 400, 0, 12, 1.0f, 30, kBlack, 1, kBlue, 1, 2));
    for (float a : values) {
        for (float b : values) {
            const FloatPoint ring[] = {{a, 10}, {90, b}, {b, a}, {10, 90}, {a, 10}};
            for (bool clip : {false, true}) {
                device.DrawPolygon(ring, clip);
                device.DrawPolyline(ring, clip);
                device.DrawRectangle({a, b, 60, 70}, clip);
                device.DrawEllipse({a, 20, b, 70}, clip);
                device.DrawText("Far", {a, b}, clip);
            }
        }
    }
    // The harmless pairs, such as 0 and 50, must still leave ink, so a device that simply refused
    // all output would fail.
    EXPECT_GT(CountColor(device.Picture(), Color(kBlack)), 0);
}

TEST_F(GdiDevice, RectanglesInsideTheClipNeedNoDeviceClip)
{
    CImageDevice device(60, 60);
    device.SetFillAttributes(CFillAttributes(kInteriorSolid, kRed, 1, 0, 0, 0));
    device.SetEdgeAttributes(CEdgeAttributes(0, kBlack, 0, kWidthPixels, 1));
    device.SetClipRect({0, 0, 30, 60});
    device.DrawRectangle({5, 10, 25, 30}, true);
    device.DrawRectangle({20, 40, 50, 50}, true);
    const QImage& image = device.Picture();
    // World (5, 10)-(25, 30) is device (5, 30)-(25, 50): the right and bottom edges outside.
    EXPECT_EQ(At(image, 5, 30), Color(kBlack));
    // The last pixel of the box is one short of its right and bottom coordinates, 25 and 50.
    EXPECT_EQ(At(image, 24, 49), Color(kBlack));
    EXPECT_EQ(At(image, 25, 49), Color(kWhite));
    EXPECT_EQ(At(image, 15, 40), Color(kRed));
    // The second one is cut at world x 30 by a device clip.
    EXPECT_EQ(At(image, 29, 15), Color(kRed));
    // Column 30 is the exclusive limit of the clip, and the edge that would lie at x = 50 does not
    // move onto it.
    EXPECT_EQ(At(image, 30, 15), Color(kWhite));
    EXPECT_EQ(InkBox(image, Color(kWhite)).right(), 29);
    // Neither rectangle went through the polygon path, including the one that had to be cut.
    EXPECT_TRUE(device.polygonSizes.empty());
}

// Native rectangles and ellipses are used only while the pen can draw the edge and the coordinates
// are moderate. Walked dashes or a 40000-pixel extent turn the shape into a closed ring: five
// points for a rectangle, 257 for an ellipse, which is 256 sides and the repeated start.
TEST_F(GdiDevice, RectanglesAndEllipsesFallBackToPolygons)
{
    CImageDevice device(60, 60);
    device.SetFillAttributes(CFillAttributes(kInteriorSolid, kRed, 1, 0, 0, 0));
    device.SetEdgeAttributes(CEdgeAttributes(8, kBlack, 0, kWidthPixels, 1)); // own dashes
    device.DrawRectangle({5, 5, 20, 20}, false);
    EXPECT_EQ(device.polygonSizes, std::vector<int> {5});
    device.SetEdgeAttributes(CEdgeAttributes(0, kBlack, 0, kWidthPixels, 1));
    device.DrawRectangle({5, 5, 40000, 20}, false);
    EXPECT_EQ(device.polygonSizes.back(), 5);
    device.DrawEllipse({5, 5, 40000, 20}, false);
    EXPECT_EQ(device.polygonSizes.back(), 257);
    // Ordinary shapes afterwards must leave this count unchanged, so the fallback is decided anew
    // for each shape.
    const size_t drawn = device.polygonSizes.size();
    device.DrawEllipse({5, 5, 40, 20}, false);
    device.DrawRectangle({5, 5, 40, 20}, false);
    EXPECT_EQ(device.polygonSizes.size(), drawn);
}

TEST_F(GdiDevice, TinyBoxesArePixelsInTheEdgeOrFillColour)
{
    CImageDevice device(40, 40);
    device.SetFillAttributes(CFillAttributes(kInteriorSolid, kRed, 1, 0, 0, 0));
    device.SetEdgeAttributes(CEdgeAttributes(0, kBlue, 0, kWidthPixels, 1));
    // One pixel wide by its coordinates, yet both limits are painted: columns 10 and 11, rows 10
    // to 20, 22 pixels in the edge colour.
    device.DrawDeviceRectangle({10, 10, 11, 20});
    device.SetEdgeAttributes(CEdgeAttributes(0, kBlue, 0, kWidthPixels, 0));
    // With the edge hidden the fill colour is used instead, over 11 columns and 2 rows.
    device.DrawDeviceEllipse({20, 10, 30, 11});
    device.SetFillAttributes(CFillAttributes(kInteriorHollow, kRed, 1, 0, 0, 0));
    device.DrawDeviceRectangle({30, 30, 31, 31});
    const QImage& image = device.Picture();
    EXPECT_EQ(CountColor(image, Color(kBlue)), 2 * 11);
    EXPECT_EQ(At(image, 10, 10), Color(kBlue));
    EXPECT_EQ(At(image, 11, 20), Color(kBlue));
    EXPECT_EQ(CountColor(image, Color(kRed)), 11 * 2);
    EXPECT_EQ(At(image, 30, 11), Color(kRed));
    // Hollow without a visible edge: nothing at all.
    EXPECT_EQ(At(image, 30, 30), Color(kWhite));
}

// Exclusive-or with the same colour twice gives the old pixel back, p ^ c ^ c = p. This holds for
// a highlight only if both passes touch the same pixels the same number of times, also for boxes
// small enough to be painted pixel by pixel.
TEST_F(GdiDevice, TinyHighlightsDrawnTwiceInExclusiveOrGo)
{
    CImageDevice device(40, 40);
    const QImage before = device.Picture().copy();
    device.SetRasterOperation(kRasterXorPen);
    device.SetFillAttributes(CFillAttributes(kInteriorSolid, kRed, 1, 0, 0, 0));
    device.SetEdgeAttributes(CEdgeAttributes(0, kBlue, 0, kWidthPixels, 1));
    for (int pass = 0; pass < 2; ++pass) {
        device.DrawDeviceRectangle({5, 5, 6, 6});
        device.DrawRectangle({10, 10, 11, 11}, false);
        device.DrawDeviceEllipse({20, 20, 30, 30});
        // The first pass must change something; otherwise drawing nothing at all would pass the
        // final comparison.
        if (pass == 0)
            EXPECT_NE(device.Picture(), before);
    }
    EXPECT_EQ(device.Picture(), before);
}

TEST_F(GdiDevice, HighlightsOfLengthWidthsKeepTheirPhysicalWidth)
{
    // A 5 mm line (50 tenths of a millimetre) is 18.9 pixels at 96 dpi and 118.1 at 600 dpi.
    struct Case {
        double dpi;
        int pixels;
    };
    for (const Case c : {Case {96, 18}, Case {600, 118}}) {
        CImageDevice device(40, 40, c.dpi);
        const FloatPoint points[] = {{5, 20}, {35, 20}};
        CPolylinePrimitive line(points);
        line.SetLineAttributes(MakeRef<CLineAttributes>(0, kBlack, 50, kWidthLength));
        CHighlightStyle style;
        style.SetWidening(2);
        // The highlight turns the length into pixels of this device before it adds the widening,
        // so 50 becomes 18 + 2 = 20 at 96 dpi. Adding to the raw 50 would give 52 at both
        // resolutions.
        line.DrawHighlighted(style, device, true);
        EXPECT_EQ(device.GetLineAttributes().GetWidth(), c.pixels + 2) << c.dpi << " dpi";
    }
}

// Pixels of a horizontal line drawn in a line type, as a row string.
std::string LineRow(int type, int width, int length, int y = 20)
{
    // The image is 40 rows high, so world y 40 - y lands on device row y. Ten columns stay free at
    // either end, and the returned string has one character per pixel of the length.
    CImageDevice device(length + 20, 40);
    device.SetLineAttributes(CLineAttributes(type, kBlack, width, kWidthPixels));
    const FloatPoint line[] = {{10, float(40 - y)}, {float(10 + length), float(40 - y)}};
    device.DrawPolyline(line, false);
    return Row(device.Picture(), y, 10, 10 + length - 1, Color(kWhite));
}

TEST_F(GdiDevice, WideDashesAreWalkedWithTheBuiltInPattern)
{
    const CDashPattern& dash = *g_lineTypes[1];
    const std::string row = LineRow(1, 2, 120);
    // Every pen-down step is inked; a step well inside a gap is not.
    int checkedGaps = 0;
    for (int i = 0; i < 120; ++i) {
        // The walk advances one pattern step per pixel and starts over at the end of the pattern.
        const int step = i % dash.GetStepCount();
        if (dash.GetPenDown(step)) {
            EXPECT_EQ(row[size_t(i)], '#') << i;
            continue;
        }
        // A pen two pixels wide also inks beside its own step, so a gap counts only if the steps
        // two before and two after are up as well. Adding the step count before subtracting 2
        // keeps the index from going negative.
        const bool deepInGap = !dash.GetPenDown((step + 2) % dash.GetStepCount())
            && !dash.GetPenDown((step + dash.GetStepCount() - 2) % dash.GetStepCount());
        if (deepInGap) {
            EXPECT_EQ(row[size_t(i)], '.') << i;
            ++checkedGaps;
        }
    }
    // Shows that the pattern has gaps wide enough for the check above to have run.
    EXPECT_GT(checkedGaps, 0);
    // A thin dash line uses the pen's own 18-on 6-off dashes.
    EXPECT_EQ(LineRow(1, 1, 48), std::string(18, '#') + "......" + std::string(18, '#') + "......");
}

// The decorated line types: how many decoration strokes a straight line and a line with a
// corner of the same pixel length get.
int DecorationPixels(int type, bool corner)
{
    // Counts all black pixels, those of the line itself as well as its decorations. Both shapes
    // are 160 pixels long, 20 to 180 straight or 80 + 80 around the corner, so a difference comes
    // from the decorations or the corner.
    CImageDevice device(200, 200);
    device.SetLineAttributes(CLineAttributes(type, kBlack, 0, kWidthPixels));
    const FloatPoint straight[] = {{20, 100}, {180, 100}};
    const FloatPoint bent[] = {{20, 100}, {100, 100}, {100, 20}};
    if (corner)
        device.DrawPolyline(bent, false);
    else
        device.DrawPolyline(straight, false);
    return CountColor(device.Picture(), Color(kBlack));
}

TEST_F(GdiDevice, DecoratedPatternsCountTheirStepsAcrossCorners)
{
    int decorated = 0;
    for (int type = 5; type < kLineTypeCount; ++type) {
        const CDashPattern& pattern = *g_lineTypes[size_t(type)];
        bool hasDecoration = false;
        for (int i = 0; i < pattern.GetStepCount(); ++i)
            hasDecoration |= pattern.GetDecoration(i) != kDecorationNone;
        // Only unbroken decorated patterns are compared: with gaps the plain line would no longer
        // account for about 160 pixels.
        if (!hasDecoration || !pattern.IsContinuous())
            continue;
        ++decorated;
        // 160 pixels either way; the corner pixel is shared, so both walks see the same steps.
        EXPECT_NEAR(DecorationPixels(type, true), DecorationPixels(type, false), 4) << "type " << type;
        // More than the line's own length means that decoration strokes were added to it.
        EXPECT_GT(DecorationPixels(type, false), 160) << "type " << type;
    }
    EXPECT_GT(decorated, 0);
}

// Checks the place of each stroke, where the previous test only compares totals. If the step count
// restarted at the corner, the strokes on the second leg would shift by 80 modulo the pattern
// length.
TEST_F(GdiDevice, DecorationsAfterACornerSitAtTheirRunningStep)
{
    int checked = 0;
    for (int type = 5; type < kLineTypeCount; ++type) {
        const CDashPattern& pattern = *g_lineTypes[size_t(type)];
        CImageDevice device(200, 200);
        device.SetLineAttributes(CLineAttributes(type, kBlack, 0, kWidthPixels));
        // Device (20, 100) to (100, 100), 80 pixels, then down to (100, 180).
        const FloatPoint bent[] = {{20, 100}, {100, 100}, {100, 20}};
        device.DrawPolyline(bent, false);
        const QImage& image = device.Picture();
        // Keeps a few rows away from the corner and the line's end, where strokes of the first leg
        // or the missing last pixel could disturb the reading.
        for (int y = 104; y < 177; ++y) {
            // Row 120 is 80 + 20 = 100 steps into the line, counted from its first point.
            const int step = (80 + y - 100) % pattern.GetStepCount();
            // The line runs down column 100; ink two pixels to either side belongs to a decoration
            // stroke.
            const bool stroke = At(image, 98, y) != Color(kWhite) || At(image, 102, y) != Color(kWhite);
            // Types without decorations take part too: for them no row may show a stroke.
            EXPECT_EQ(stroke, pattern.GetDecoration(step) != kDecorationNone)
                << "type " << type << " row " << y;
            checked += stroke;
        }
    }
    EXPECT_GT(checked, 10);
}

TEST_F(GdiDevice, FontRealisationGivesCellSizesEscapementAndShift)
{
    CImageDevice device(200, 200);
    CTextAttributes text("Arial", 400, 0, 24, 1.0f, 0, kBlack, 0, 0, kAlignLeft, kAlignCap);
    device.SetTextAttributes(text);
    // Setting attributes only marks the font as out of date. RealiseFont builds it and clears the
    // mark.
    EXPECT_TRUE(device.NeedsTextRealisation());
    device.RealiseFont(device.GetTextAttributes());
    EXPECT_FALSE(device.NeedsTextRealisation());
    ASSERT_TRUE(device.GetFont());
    // A negative height asks GDI for the em size rather than the cell height, which would include
    // the internal leading.
    EXPECT_EQ(device.GetFont()->height, -24);
    EXPECT_EQ(device.GetFont()->width, 0);
    EXPECT_EQ(device.GetFont()->escapement, 1); // horizontal
    EXPECT_NEAR(device.GetTextCellHeight(), 24, 1e-4);
    const CCachedFont* font = text.GetRealisedFont();
    ASSERT_NE(font, nullptr);
    // Ascent without internal leading serves as the capital height, as a fraction of the em.
    // Aligning at the capitals puts the baseline that far below the anchor, a positive device y.
    const double d = double(font->Ascent() - font->InternalLeading()) / font->EmHeight();
    EXPECT_NEAR(device.GetTextShift().y(), 24 * d, 1e-4);
    EXPECT_NEAR(device.GetTextShift().x(), 0, 1e-6);

    text.SetAngle(30);
    text.SetExpansion(2);
    // The device works on the attributes handed over, so the changed angle and expansion are set
    // again before realising.
    device.SetTextAttributes(text);
    device.RealiseFont(device.GetTextAttributes());
    // Escapement is in tenths of a degree: 30 degrees become 300.
    EXPECT_EQ(device.GetFont()->escapement, 300);
    EXPECT_NEAR(device.GetTextCellWidth(), 48, 1e-3);
    // An expansion of 2 makes the cell 48 wide, and the font width is the average character's
    // share of it: an average of 1024 in an em of 2048 would give 24.
    EXPECT_EQ(
        device.GetFont()->width, int(std::lround(double(font->AvgCharWidth()) / font->EmHeight() * 48)));
}

// Text too large for a device font is drawn as filled glyph outlines, which the test device counts
// in polygonSets. The font realised before stays in place, still with the height -20.
TEST_F(GdiDevice, HugeTextKeepsThePreviousFontAndGoesToOutlines)
{
    CImageDevice device(200, 200);
    device.SetTextAttributes(
        CTextAttributes("Arial", 400, 0, 20, 1.0f, 0, kBlack, 0, 0, kAlignLeft, kAlignBaseline));
    device.DrawText("Ab", {10, 100}, false);
    ASSERT_TRUE(device.GetFont());
    EXPECT_EQ(device.polygonSets, 0);
    device.SetTextAttributes(
        CTextAttributes("Arial", 400, 0, 9000, 1.0f, 0, kBlack, 0, 0, kAlignLeft, kAlignBaseline));
    device.DrawText("Ab", {10, 100}, true);
    EXPECT_EQ(device.GetFont()->height, -20);
    EXPECT_GT(device.polygonSets, 0);
    // A box reaching device y 30000 also takes outlines.
    device.SetTextAttributes(
        CTextAttributes("Arial", 400, 0, 20, 1.0f, 0, kBlack, 0, 0, kAlignLeft, kAlignBaseline));
    const int before = device.polygonSets;
    // On 200 rows world y -29900 is device row 30100. The font size is ordinary again, so here the
    // position alone forces outlines.
    device.DrawText("Ab", {10, -29900}, false);
    EXPECT_GT(device.polygonSets, before);
}

// The text box of the attributes in device pixels.
QPolygonF DeviceBox(
    const CGdiDevice& device, const CTextAttributes& text, std::string_view s, FloatPoint anchor)
{
    // Corners are transformed one by one, so turned text keeps its slanted box. The first corner
    // is repeated at the end because DistanceOutside walks neighbouring pairs.
    QPolygonF box;
    for (const FloatPoint& c : text.GetTextBox(s, anchor)) {
        const FloatPoint d = device.WorldToDevice(c);
        box << QPointF(d.x, d.y);
    }
    box << box.front();
    return box;
}

// Zero for a point inside the box, otherwise the distance to the nearest side. The projection is
// held between 0 and 1, so beyond a side's end the corner is what counts.
double DistanceOutside(const QPolygonF& box, QPointF p)
{
    if (box.containsPoint(p, Qt::OddEvenFill))
        return 0;
    double best = 1e9;
    for (int i = 0; i + 1 < box.size(); ++i) {
        const QPointF a = box[i], d = box[i + 1] - a;
        const double t = std::clamp(QPointF::dotProduct(p - a, d) / QPointF::dotProduct(d, d), 0.0, 1.0);
        const QPointF q = a + t * d - p;
        best = std::min(best, std::hypot(q.x(), q.y()));
    }
    return best;
}

// Compares the pixels drawn with the box computed by GetTextBox for three angles and all fifteen
// alignments. A wrong shift or a wrong turn moves ink out of the box.
TEST_F(GdiDevice, DrawnTextLiesInItsTextBox)
{
    // Has capitals as well as descenders, so the ink uses both the upper and the lower part of the
    // box.
    const std::string s = "Map of Wyg";
    for (float angle : {0.0f, 30.0f, 90.0f}) {
        for (int h : {kAlignLeft, kAlignCentre, kAlignRight}) {
            for (int v : {kAlignBottom, kAlignBaseline, kAlignHalf, kAlignCap, kAlignTop}) {
                CImageDevice device(300, 300);
                const CTextAttributes text("Arial", 400, 0, 24, 1.0f, angle, kBlack, 0, 0, h, v);
                device.SetTextAttributes(text);
                device.DrawText(s, {150, 150}, false);
                const QImage& image = device.Picture();
                const QPolygonF box = DeviceBox(device, text, s, {150, 150});
                double worst = 0;
                int ink = 0;
                for (int y = 0; y < 300; ++y)
                    for (int x = 0; x < 300; ++x)
                        if (At(image, x, y) != Color(kWhite)) {
                            ++ink;
                            // The pixel's centre is measured, hence the added half.
                            worst = std::max(worst, DistanceOutside(box, QPointF(x + 0.5, y + 0.5)));
                        }
                // An empty picture would have no distance to report and would pass the next check.
                EXPECT_GT(ink, 200) << angle << " " << h << " " << v;
                // One pixel is allowed for rounding to the pixel grid.
                EXPECT_LE(worst, 1.0) << "angle " << angle << " align " << h << "/" << v;
                // No outlines were used, so the result speaks for the device font's own path.
                EXPECT_EQ(device.polygonSets, 0);
            }
        }
    }
}

TEST_F(GdiDevice, VerticalAlignmentsPlaceTheBaseline)
{
    // "HE" has no descender: its ink ends on the row above the baseline.
    const auto baselineRow = [](int vertical) {
        CImageDevice device(200, 100);
        device.SetTextAttributes(
            CTextAttributes("Arial", 400, 0, 40, 1.0f, 0, kBlack, 0, 0, kAlignLeft, vertical));
        device.DrawText("HE", {10, 50}, false); // device row 50
        return InkBox(device.Picture(), Color(kWhite)).bottom() + 1;
    };
    // Gives access to the font's metrics without drawing; the angle and alignment do not matter
    // here.
    const CTextAttributes probe("Arial", 400, 0, 40, 1.0f, 0, kBlack, 0, 0, kAlignLeft, kAlignBaseline);
    const CCachedFont* font = probe.GetRealisedFont();
    ASSERT_NE(font, nullptr);
    const double em = font->EmHeight();
    // Scales design units to the 40-pixel em: an ascent of 1854 in 2048 would be 36.2 pixels.
    const double ascent = 40 * font->Ascent() / em, descent = 40 * font->Descent() / em;
    const double cap = 40 * (font->Ascent() - font->InternalLeading()) / em;
    EXPECT_EQ(baselineRow(kAlignBaseline), 50);
    // The anchor is row 50. Aligning at the capitals, their half height or the top puts the
    // baseline below it, at a larger row number; aligning at the bottom lifts it by the descent.
    EXPECT_NEAR(baselineRow(kAlignCap), 50 + cap, 1);
    EXPECT_NEAR(baselineRow(kAlignHalf), 50 + cap / 2, 1);
    EXPECT_NEAR(baselineRow(kAlignTop), 50 + ascent, 1);
    EXPECT_NEAR(baselineRow(kAlignBottom), 50 - descent, 1);
}

// DrawSymbol maps the unit square onto a box around the anchor by changing the device's transform
// and clip for the time of the call. Both must be back afterwards, or everything drawn later would
// land in the symbol's coordinates.
TEST_F(GdiDevice, SymbolsMapTheirUnitSquareOntoTheirBox)
{
    CSymbolDefinition symbol("box", nullptr);
    auto square = std::make_unique<CRectanglePrimitive>(0, 0, 1, 1);
    square->SetFillAttributes(new CFillAttributes(kInteriorSolid, kRed, 1, 0, 0, 0));
    square->SetEdgeAttributes(new CEdgeAttributes(0, kRed, 0, kWidthPixels, 1));
    symbol.AddChild(std::move(square));

    CImageDevice device(200, 200);
    // 100 world units on 200 pixels are two pixels per unit.
    device.SetWorldRect({0, 0, 100, 100}, true);
    device.SetDeviceRectInt({0, 0, 200, 200});
    const CDeviceTransform before = device.GetTransform();
    const FloatRect clipBefore = device.GetClipRect();
    device.DrawSymbol(symbol, {50, 50}, 10, 20, nullptr, true);
    // A box of 10 by 20 units around (50, 50) spans world x 45 to 55 and y 40 to 60, so 20 by 40
    // pixels starting at column 90 and row 80.
    EXPECT_EQ(InkBox(device.Picture(), Color(kWhite)), QRect(90, 80, 20, 40));
    EXPECT_EQ(device.GetTransform().GetScaleX(), before.GetScaleX());
    EXPECT_EQ(device.GetTransform().GetScaleY(), before.GetScaleY());
    EXPECT_EQ(device.GetTransform().GetDeviceOrigin(), before.GetDeviceOrigin());
    EXPECT_EQ(device.GetTransform().GetWorldOrigin(), before.GetWorldOrigin());
    EXPECT_EQ(device.GetClipRect(), clipBefore);
    // A font realised under the symbol's transform would have the wrong size, so text is marked
    // for realising again.
    EXPECT_TRUE(device.NeedsTextRealisation());

    // Clipped by the outer clip rectangle mapped into the unit square.
    CImageDevice clipped(200, 200);
    clipped.SetWorldRect({0, 0, 100, 100}, true);
    clipped.SetDeviceRectInt({0, 0, 200, 200});
    // World x 50 is the middle of the symbol, so the left ten of its twenty columns remain.
    clipped.SetClipRect({0, 0, 50, 100});
    clipped.DrawSymbol(symbol, {50, 50}, 10, 20, nullptr, true);
    EXPECT_EQ(InkBox(clipped.Picture(), Color(kWhite)), QRect(90, 80, 10, 40));

    // Smaller than a pixel: skipped.
    CImageDevice tiny(200, 200);
    // Half a pixel wide but 20 high: one side below a pixel is enough to skip the symbol.
    tiny.DrawSymbol(symbol, {50, 50}, 0.5f, 20, nullptr, false);
    EXPECT_EQ(InkBox(tiny.Picture(), Color(kWhite)), QRect());
}

TEST_F(GdiDevice, ClipRegionKeepsItsNumbersAndClipsOutput)
{
    CImageDevice device(40, 40);
    const DevicePixelRect region {5, 5, 20, 20};
    device.SetClipRegion(&region);
    // The box comes back with the numbers given, not reduced by one or rearranged.
    EXPECT_EQ(device.GetClipBox(), region);
    device.SetFillAttributes(CFillAttributes(kInteriorSolid, kRed, 1, 0, 0, 0));
    device.SetEdgeAttributes(CEdgeAttributes(0, kRed, 0, kWidthPixels, 1));
    device.DrawDeviceRectangle({0, 0, 39, 39});
    // The right and bottom limits, 20, are exclusive, so 19 is the last painted row and column.
    EXPECT_EQ(InkBox(device.Picture(), Color(kWhite)), QRect(QPoint(5, 5), QPoint(19, 19)));
    // Null removes the region, and the box is the whole device again.
    device.SetClipRegion(nullptr);
    EXPECT_EQ(device.GetClipBox(), (DevicePixelRect {0, 0, 40, 40}));
}

TEST_F(GdiDevice, TheRasterOperationReachesThePrepareContexts)
{
    CImageDevice device(20, 20);
    // The call returns the previous operation, which lets a caller restore it. It comes before any
    // output, so the value must be kept and applied when the first line prepares the contexts.
    EXPECT_EQ(device.SetRasterOperation(kRasterXorPen), kRasterCopyPen);
    device.SetLineAttributes(CLineAttributes(0, kRed, 0, kWidthPixels));
    const FloatPoint line[] = {{0, 10}, {20, 10}};
    device.DrawPolyline(line, false);
    EXPECT_EQ(At(device.Picture(), 5, 10), Color(kRed) ^ Color(kWhite));
    // The second pass cancels the first: white ^ red ^ red is white.
    device.DrawPolyline(line, false);
    EXPECT_EQ(At(device.Picture(), 5, 10), Color(kWhite));
}

} // namespace
