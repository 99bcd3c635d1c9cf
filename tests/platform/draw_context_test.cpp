/*
 * Checks pixel by pixel what a CPainterContext paints for lines, shapes, hatches, clips, copies
 * and saved states. Draw makes a canvas of one colour, runs a test's drawing code on a context for
 * it and hands back the image once that context is gone. The image is then read with Row and
 * Column, which write a stretch of pixels, both ends included, as # for ink and . for ground, or
 * with At, InkBox, InkCount and CountColor. Exclusive-or mode serves several tests as a detector
 * of pixels painted twice.
 */
#include "platform/draw/painter_context.h"
#include "tests/main/test_support.h"
#include "tests/platform/draw_test_support.h"

#include <QPrinter>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace drawtest;

namespace {

PenDescription Pen(PenStyle style, int width, ColorRef color = kBlack)
{
    return {style, width, color};
}

BrushDescription Solid(ColorRef color)
{
    return {BrushStyle::Solid, color, HatchStyle::Horizontal};
}

BrushDescription Hatch(HatchStyle style, ColorRef color = kBlack)
{
    return {BrushStyle::Hatched, color, style};
}

// Draws on a fresh white canvas through a context and hands back the picture.
QImage Draw(int width, int height, const std::function<void(CDeviceContext&)>& draw, ColorRef fill = kWhite)
{
    QImage image = Canvas(width, height, fill);
    {
        // The block destroys the context before the image is returned, so that nothing still
        // paints on it.
        CPainterContext dc(image);
        draw(dc);
    }
    return image;
}

TEST(DrawContext, LinesIncludeTheFirstPixelAndExcludeTheLast)
{
    const QImage image = Draw(20, 20, [](CDeviceContext& dc) {
        // From x = 1 to 10 the line paints 1 to 9, nine pixels. At the corner (6, 4) the first
        // segment stops short, but the second starts there, so the pixel is painted; the
        // polyline's own end (6, 9) stays white.
        const QPoint across[] = {{1, 1}, {10, 1}};
        const QPoint down[] = {{15, 2}, {15, 8}};
        const QPoint corner[] = {{1, 4}, {6, 4}, {6, 9}};
        dc.Polyline(across);
        dc.Polyline(down);
        dc.Polyline(corner);
        dc.MoveTo({1, 12});
        dc.LineTo({5, 16});
    });
    EXPECT_EQ(Row(image, 1, 0, 11), ".#########..");
    EXPECT_EQ(Column(image, 15, 1, 9), ".######..");
    EXPECT_EQ(Row(image, 4, 0, 7), ".######.");
    EXPECT_EQ(Column(image, 6, 4, 10), "#####..");
    EXPECT_EQ(Row(image, 15, 0, 6), "....#..");
    EXPECT_EQ(At(image, 5, 16), kWhite);
}

TEST(DrawContext, LinesDrawnBackwardsStillLeaveOutTheirLastPixel)
{
    const QImage image = Draw(30, 30, [](CDeviceContext& dc) {
        // The line starts at x = 10 and ends at 1, so it paints 10 down to 2. Sorting the end
        // points to draw from left to right would leave out the wrong one.
        const QPoint left[] = {{10, 1}, {1, 1}};
        const QPoint up[] = {{20, 10}, {20, 2}};
        const QPoint back[] = {{2, 5}, {8, 5}, {8, 7}, {2, 7}};
        const QPoint diagonal[] = {{10, 20}, {4, 14}};
        dc.Polyline(left);
        dc.Polyline(up);
        dc.Polyline(back);
        dc.Polyline(diagonal);
    });
    EXPECT_EQ(Row(image, 1, 0, 11), "..#########.");
    EXPECT_EQ(Column(image, 20, 1, 11), "..########.");
    EXPECT_EQ(Row(image, 5, 1, 9), ".#######.");
    EXPECT_EQ(Column(image, 8, 5, 7), "###");
    EXPECT_EQ(Row(image, 7, 1, 9), "..######.");
    EXPECT_EQ(At(image, 10, 20), kBlack);
    EXPECT_EQ(At(image, 5, 15), kBlack);
    EXPECT_EQ(At(image, 4, 14), kWhite);
}

TEST(DrawContext, FarReachingLinesAreWalkedOnlyWhereTheyShow)
{
    const QImage image = Draw(40, 40, [](CDeviceContext& dc) {
        dc.SelectPen(Pen(PenStyle::Dot, 0));
        // Two thousand million pixels long, of which 40 show. Stepping through the rest would take
        // far too long, yet the dash phase has to count them.
        const QPoint huge[] = {{-1000000000, 10}, {1000000000, 10}};
        dc.Polyline(huge);
        dc.SelectPen(Pen(PenStyle::Solid, 0));
        // The line covers 40 columns over 2e9 rows and is halfway at y = 0, where x = -5 + 20 =
        // 15; over the 40 rows of the image it stays there.
        const QPoint steep[] = {{-5, -1000000000}, {35, 1000000000}};
        dc.Polyline(steep);
    });
    // 1e9 pixels before the image: the dots keep their phase (1e9 mod 6 = 4).
    EXPECT_EQ(Row(image, 10, 0, 11), "..###...###.");
    EXPECT_EQ(Column(image, 15, 0, 39).find('#') != std::string::npos, true);
    EXPECT_EQ(InkBox(image).height(), 40);
}

TEST(DrawContext, ThinLinesFollowComplexClips)
{
    const QImage image = Draw(30, 30, [](CDeviceContext& dc) {
        // Cuts the clip into two parts, x 0 to 9 and 20 to 29. In exclusive-or mode a line painted
        // again for the second part would turn the first back to white.
        dc.ExcludeClipRect({10, 0, 20, 30});
        dc.SetRop2(Rop2::XorPen);
        dc.SelectPen(Pen(PenStyle::Solid, 0, kRed));
        const QPoint line[] = {{0, 5}, {30, 5}};
        dc.Polyline(line);
    });
    EXPECT_EQ(Row(image, 5, 0, 29), std::string(10, '#') + std::string(10, '.') + std::string(10, '#'));
    EXPECT_EQ(At(image, 3, 5), kRed ^ kWhite);
}

TEST(DrawContext, AClosedPolylinePaintsEachPixelOnce)
{
    // In exclusive-or mode a pixel painted twice would turn back to white.
    const QImage image = Draw(20, 20, [](CDeviceContext& dc) {
        dc.SelectPen(Pen(PenStyle::Solid, 1, kRed));
        dc.SetRop2(Rop2::XorPen);
        // The outline of a box 10 wide and 7 high has 20 + 14 = 34 pixels. The last segment leaves
        // out its end (2, 2), which the first one painted as its start.
        const QPoint ring[] = {{2, 2}, {12, 2}, {12, 9}, {2, 9}, {2, 2}};
        dc.Polyline(ring);
    });
    EXPECT_EQ(InkCount(image), 2 * 10 + 2 * 7);
    EXPECT_EQ(CountColor(image, kRed ^ kWhite), 34);
}

TEST(DrawContext, ZeroLengthLinesPaintNothing)
{
    // Includes a wide pen, whose round ends would otherwise leave a dot 5 pixels across.
    for (int width : {0, 1, 5}) {
        const QImage image = Draw(20, 20, [&](CDeviceContext& dc) {
            dc.SelectPen(Pen(PenStyle::Solid, width));
            const QPoint dot[] = {{5, 5}, {5, 5}, {5, 5}};
            dc.Polyline(dot);
            dc.MoveTo({10, 10});
            dc.LineTo({10, 10});
        });
        EXPECT_EQ(InkCount(image), 0) << "width " << width;
    }
    // A repeated end point still leaves the end pixel out.
    const QImage line = Draw(20, 5, [](CDeviceContext& dc) {
        const QPoint points[] = {{1, 1}, {6, 1}, {6, 1}};
        dc.Polyline(points);
    });
    EXPECT_EQ(Row(line, 1, 0, 7), ".#####..");
}

struct DashCase {
    PenStyle style;
    const char* row; // the first 48 pixels of a horizontal line
};

// Lengths on and off, in pixels: dash 18, 6; dot 3, 3; dash-dot 9, 6, 3, 6; dash-dot-dot 9, 3, 3,
// 3, 3, 3. Except for the dot's 6 they add up to a period of 24, so 48 pixels show two rounds.
const DashCase kDashCases[] = {
    {PenStyle::Dash, "##################......##################......"},
    {PenStyle::Dot, "###...###...###...###...###...###...###...###..."},
    {PenStyle::DashDot, "#########......###......#########......###......"},
    {PenStyle::DashDotDot, "#########...###...###...#########...###...###..."},
};

TEST(DrawContext, CosmeticDashesHaveFixedPixelLengths)
{
    for (const auto& c : kDashCases) {
        for (int width : {0, 1}) {
            const QImage image = Draw(60, 6, [&](CDeviceContext& dc) {
                dc.SelectPen(Pen(c.style, width));
                const QPoint line[] = {{0, 2}, {59, 2}};
                dc.Polyline(line);
            });
            EXPECT_EQ(Row(image, 2, 0, 47), c.row) << "style " << int(c.style) << " width " << width;
        }
    }
}

TEST(DrawContext, DashesRunOnAcrossCorners)
{
    const QImage image = Draw(20, 20, [](CDeviceContext& dc) {
        dc.SelectPen(Pen(PenStyle::Dot, 0));
        const QPoint corner[] = {{0, 1}, {7, 1}, {7, 15}};
        dc.Polyline(corner);
    });
    // 0-2 on, 3-5 off, 6-8 on: the third dot turns the corner at x = 7.
    EXPECT_EQ(Row(image, 1, 0, 8), "###...##.");
    // Along the path y = 1 is pixel 7 and y = 2 is pixel 8, the rest of the third dot; 9 to 11 are
    // off, and 12 to 14 give y = 6 to 8.
    EXPECT_EQ(Column(image, 7, 1, 9), "##...###.");
}

TEST(DrawContext, OpaqueDashesPaintTheirGapsOnceWithTheBackground)
{
    const QImage image = Draw(30, 4, [](CDeviceContext& dc) {
        // The gaps go through the raster operation like the dots, so x = 0 to 2 becomes red ^
        // white and x = 3 to 5 blue ^ white.
        dc.SetRop2(Rop2::XorPen);
        dc.SetBackgroundMode(BackgroundMode::Opaque);
        dc.SetBackgroundColor(kBlue);
        dc.SelectPen(Pen(PenStyle::Dot, 0, kRed));
        const QPoint line[] = {{0, 1}, {24, 1}};
        dc.Polyline(line);
    });
    for (int x = 0; x < 24; ++x)
        EXPECT_EQ(At(image, x, 1), (x % 6 < 3 ? kRed : kBlue) ^ kWhite) << x;
    EXPECT_EQ(At(image, 24, 1), kWhite);
    EXPECT_EQ(InkCount(image), 24);
}

TEST(DrawContext, WidePensHaveRoundEndsAndDrawSolid)
{
    const QImage image = Draw(40, 20, [](CDeviceContext& dc) {
        // Asks for dashes, which a pen of width 5 draws as a solid band. Centred on y = 10 it
        // covers rows 8 to 12, and its round ends reach 2 pixels past x = 10 and 30.
        dc.SelectPen(Pen(PenStyle::Dash, 5));
        const QPoint line[] = {{10, 10}, {30, 10}};
        dc.Polyline(line);
    });
    const QRect ink = InkBox(image);
    EXPECT_EQ(ink.top(), 8);
    EXPECT_EQ(ink.bottom(), 12);
    EXPECT_NEAR(ink.left(), 8, 1);
    EXPECT_NEAR(ink.right(), 32, 1);
    EXPECT_EQ(Row(image, 10, 9, 31), std::string(23, '#'));
    // Round ends: past the end points the band narrows.
    const std::string end = Column(image, ink.right(), 0, 19);
    EXPECT_LT(std::count(end.begin(), end.end(), '#'), 5);
}

// One pen and what it makes of the box (10, 10, 30, 25), in inclusive corners. A thin pen ends at
// (29, 24); without a pen the shape ends a pixel earlier, at (28, 23). The inside-frame pen of 4
// stays within the box, so the brush begins at 10 + 4 = 14 and ends at 29 - 4 = 25 and 24 - 4 =
// 20.
struct EdgeCase {
    const char* name;
    PenDescription pen;
    QRect ink; // what the shape covers
    QRect interior; // where the brush shows (empty: nowhere)
};

// Rectangle (10, 10, 30, 25): right and bottom edges outside.
const EdgeCase kRectangleCases[] = {
    {"thin pen", {PenStyle::Solid, 1, kBlack}, QRect(QPoint(10, 10), QPoint(29, 24)),
        QRect(QPoint(11, 11), QPoint(28, 23))},
    {"no pen", {PenStyle::Null, 1, kBlack}, QRect(QPoint(10, 10), QPoint(28, 23)),
        QRect(QPoint(10, 10), QPoint(28, 23))},
    {"inside frame 4", {PenStyle::InsideFrame, 4, kBlack}, QRect(QPoint(10, 10), QPoint(29, 24)),
        QRect(QPoint(14, 14), QPoint(25, 20))},
};

TEST(DrawContext, RectangleEdgesAreInclusiveAndExclusive)
{
    for (const auto& c : kRectangleCases) {
        const QImage image = Draw(40, 40, [&](CDeviceContext& dc) {
            dc.SelectPen(c.pen);
            dc.SelectBrush(Solid(kRed));
            dc.Rectangle({10, 10, 30, 25});
        });
        EXPECT_EQ(InkBox(image), c.ink) << c.name;
        EXPECT_EQ(CountColor(image, kRed), c.interior.width() * c.interior.height()) << c.name;
        EXPECT_EQ(At(image, c.interior.left(), c.interior.top()), kRed) << c.name;
        EXPECT_EQ(At(image, c.interior.right(), c.interior.bottom()), kRed) << c.name;
    }
}

TEST(DrawContext, RectanglesTwoPixelsWideAndFlippedCorners)
{
    const QImage thin = Draw(20, 20, [](CDeviceContext& dc) {
        dc.SelectBrush(Solid(kRed));
        // Columns 5 and 6 are both outline, so no red is left between them.
        dc.Rectangle({5, 5, 7, 12});
    });
    EXPECT_EQ(InkBox(thin), QRect(QPoint(5, 5), QPoint(6, 11)));
    EXPECT_EQ(CountColor(thin, kRed), 0);
    for (const GdiRect& line : {GdiRect {5, 5, 6, 12}, GdiRect {5, 5, 12, 6}, GdiRect {5, 5, 6, 6}}) {
        const QImage image = Draw(20, 20, [&](CDeviceContext& dc) { dc.Rectangle(line); });
        EXPECT_EQ(InkBox(image), ToQRect(line));
        EXPECT_EQ(InkCount(image), ToQRect(line).width() * ToQRect(line).height());
    }

    // The corners are put in order before the right and bottom edges are left out; otherwise the
    // wrong sides would be cut.
    const QImage flipped = Draw(40, 40, [](CDeviceContext& dc) { dc.Rectangle({30, 25, 10, 10}); });
    EXPECT_EQ(InkBox(flipped), QRect(QPoint(10, 10), QPoint(29, 24)));
}

TEST(DrawContext, EllipsesStayInsideTheirBox)
{
    for (const auto& c : kRectangleCases) {
        const QImage image = Draw(40, 40, [&](CDeviceContext& dc) {
            dc.SelectPen(c.pen);
            dc.SelectBrush(Solid(kRed));
            dc.Ellipse({10, 10, 30, 25});
        });
        EXPECT_EQ(InkBox(image), c.ink) << c.name;
        EXPECT_EQ(At(image, 20, 17), kRed) << c.name;
        // The corners of the box lie outside the ellipse.
        EXPECT_EQ(At(image, 10, 10), kWhite) << c.name;
        EXPECT_EQ(At(image, 29, 24), kWhite) << c.name;
    }
}

TEST(DrawContext, PolygonsFillByTheEvenOddRule)
{
    const QImage square = Draw(20, 20, [](CDeviceContext& dc) {
        dc.SelectPen(Pen(PenStyle::Null, 0));
        dc.SelectBrush(Solid(kBlack));
        const QPoint ring[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        dc.Polygon(ring);
    });
    EXPECT_EQ(InkBox(square), QRect(0, 0, 10, 10));
    EXPECT_EQ(InkCount(square), 100);

    // A ring that runs round its middle twice leaves the middle empty.
    const QImage twice = Draw(40, 40, [](CDeviceContext& dc) {
        dc.SelectPen(Pen(PenStyle::Null, 0));
        dc.SelectBrush(Solid(kBlack));
        // Going right from (15, 15) crosses the sides at x = 20 and x = 30, an even number, so the
        // middle is outside; from (25, 25) just x = 30 is crossed. Both sides run downwards, so a
        // nonzero winding fill would paint the middle.
        const QPoint ring[] = {{0, 0}, {30, 0}, {30, 30}, {10, 30}, {10, 10}, {20, 10}, {20, 20}, {0, 20}};
        dc.Polygon(ring);
    });
    EXPECT_EQ(At(twice, 5, 5), kBlack);
    EXPECT_EQ(At(twice, 15, 15), kWhite);
    EXPECT_EQ(At(twice, 25, 25), kBlack);
}

TEST(DrawContext, PolygonSetsFillAllRingsAsOneArea)
{
    const QImage image = Draw(40, 40, [](CDeviceContext& dc) {
        dc.SelectPen(Pen(PenStyle::Solid, 1, kBlue));
        dc.SelectBrush(Solid(kRed));
        const QPoint points[] = {{0, 0}, {30, 0}, {30, 30}, {0, 30}, {10, 10}, {20, 10}, {20, 20}, {10, 20},
            {35, 35}, {39, 35}, {39, 39}};
        // Splits the points, which lie in one list, into rings of 4, 4 and 3. Filled one by one,
        // the second ring would be painted red instead of making a hole.
        const int counts[] = {4, 4, 3};
        dc.PolyPolygon(points, counts);
    });
    EXPECT_EQ(At(image, 5, 5), kRed);
    EXPECT_EQ(At(image, 15, 15), kWhite); // the hole
    EXPECT_EQ(At(image, 10, 15), kBlue); // its outline
    EXPECT_EQ(At(image, 0, 15), kBlue);
    EXPECT_EQ(At(image, 38, 37), kRed); // the third ring
}

TEST(DrawContext, PolygonSetIgnoresCountsBeyondThePoints)
{
    const QImage image = Draw(20, 20, [](CDeviceContext& dc) {
        dc.SelectBrush(Solid(kRed));
        const QPoint points[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        // The first count uses up the points. The 1000 has none left and the -3 makes no ring;
        // neither may spoil the square that came before.
        const int counts[] = {4, 1000, -3};
        dc.PolyPolygon(points, counts);
    });
    EXPECT_EQ(InkBox(image), QRect(0, 0, 11, 11));
}

struct HatchCase {
    HatchStyle style;
    bool (*covers)(int x, int y);
};

// The patterns repeat after 8 pixels. x - y goes down to -39 on the canvas, where % can give a
// negative remainder; adding 64, a multiple of 8, keeps it positive without shifting the lines.
const HatchCase kHatchCases[] = {
    {HatchStyle::Horizontal, [](int, int y) { return y % 8 == 4; }},
    {HatchStyle::Vertical, [](int x, int) { return x % 8 == 4; }},
    {HatchStyle::FallingDiagonal, [](int x, int y) { return (x - y + 64) % 8 == 0; }},
    {HatchStyle::RisingDiagonal, [](int x, int y) { return (x + y) % 8 == 7; }},
    {HatchStyle::Cross, [](int x, int y) { return x % 8 == 4 || y % 8 == 4; }},
    {HatchStyle::DiagonalCross, [](int x, int y) { return (x - y + 64) % 8 == 0 || (x + y) % 8 == 7; }},
};

TEST(DrawContext, HatchesAreAnchoredAtTheDeviceOrigin)
{
    for (const auto& c : kHatchCases) {
        for (auto mode : {BackgroundMode::Transparent, BackgroundMode::Opaque}) {
            const QImage image = Draw(
                40, 40,
                [&](CDeviceContext& dc) {
                    dc.SelectPen(Pen(PenStyle::Null, 0));
                    dc.SelectBrush(Hatch(c.style));
                    dc.SetBackgroundMode(mode);
                    dc.SetBackgroundColor(kRed);
                    // Its corner (3, 5) is no multiple of 8, so a hatch anchored at the shape
                    // instead of the device would be off. Without a pen it covers x 3 to 33 and y
                    // 5 to 35.
                    dc.Rectangle({3, 5, 35, 37});
                },
                kBlue);
            int wrong = 0;
            for (int y = 0; y < 40; ++y) {
                for (int x = 0; x < 40; ++x) {
                    const bool inside = x >= 3 && x < 34 && y >= 5 && y < 36;
                    const ColorRef gap = mode == BackgroundMode::Opaque ? kRed : kBlue;
                    const ColorRef expected = !inside ? kBlue : c.covers(x, y) ? kBlack : gap;
                    wrong += At(image, x, y) != expected;
                }
            }
            EXPECT_EQ(wrong, 0) << "hatch " << int(c.style) << " mode " << int(mode);
        }
    }
}

TEST(DrawContext, BrushOriginMovesTheHatch)
{
    const QImage image = Draw(20, 20, [](CDeviceContext& dc) {
        // Moves the hatch rows from 4 and 12 to 6 and 14.
        dc.SetBrushOrigin({0, 2});
        dc.SelectPen(Pen(PenStyle::Null, 0));
        dc.SelectBrush(Hatch(HatchStyle::Horizontal));
        dc.Rectangle({0, 0, 21, 21});
    });
    EXPECT_EQ(Row(image, 6, 0, 19), std::string(20, '#'));
    EXPECT_EQ(InkCount(image), 40); // rows 6 and 14
}

// The 16 raster operations by their truth tables.
ColorRef Mix(int rop2, ColorRef pen, ColorRef dest)
{
    const ColorRef p = pen, d = dest;
    ColorRef r = 0;
    // The number less one, in binary, is the truth table: bit 0 stands for pen 0 and picture 0,
    // bit 1 for pen 0 and picture 1, bit 2 for pen 1 and picture 0, bit 3 for both 1. For 7 that
    // is 0110, set where the two differ, so p ^ d; for 13 it is 1100, the pen itself.
    switch (rop2) {
    case 1:
        r = 0;
        break;
    case 2:
        r = ~(p | d);
        break;
    case 3:
        r = ~p & d;
        break;
    case 4:
        r = ~p;
        break;
    case 5:
        r = p & ~d;
        break;
    case 6:
        r = ~d;
        break;
    case 7:
        r = p ^ d;
        break;
    case 8:
        r = ~(p & d);
        break;
    case 9:
        r = p & d;
        break;
    case 10:
        r = ~(p ^ d);
        break;
    case 11:
        r = d;
        break;
    case 12:
        r = ~p | d;
        break;
    case 13:
        r = p;
        break;
    case 14:
        r = p | ~d;
        break;
    case 15:
        r = p | d;
        break;
    case 16:
        r = 0xFFFFFF;
        break;
    }
    // ~ also sets the bits above the 24 of a colour, which would spoil the comparison with a
    // pixel.
    return r & 0xFFFFFF;
}

TEST(DrawContext, AllSixteenRasterOperations)
{
    // The red bytes 0x65 and 0x3C alone hold the four pairs of pen and picture bits (0/0, 1/0, 1/1
    // and 0/1 in their top four bits), so no two of the 16 operations give the same result.
    const ColorRef pen = MakeColorRef(0x65, 0xA3, 0x0F);
    const ColorRef dest = MakeColorRef(0x3C, 0x5A, 0xF0);
    for (int rop = 1; rop <= 16; ++rop) {
        const QImage image = Draw(
            20, 20,
            [&](CDeviceContext& dc) {
                EXPECT_EQ(dc.SetRop2(rop), Rop2::CopyPen);
                dc.SelectPen(Pen(PenStyle::Solid, 0, pen));
                dc.SelectBrush(Solid(pen));
                const QPoint line[] = {{0, 1}, {10, 1}};
                dc.Polyline(line);
                // Its inside is checked at (5, 6) for the brush and its edge at (0, 4) for the
                // pen; a fill running under the outline would apply the operation twice there.
                dc.Rectangle({0, 4, 10, 10});
                dc.SetPixel({15, 15}, pen); // pixels and fills copy
                dc.FillRect({16, 16, 18, 18}, pen);
            },
            dest);
        EXPECT_EQ(At(image, 5, 1), Mix(rop, pen, dest)) << "rop " << rop;
        EXPECT_EQ(At(image, 5, 6), Mix(rop, pen, dest)) << "rop " << rop;
        EXPECT_EQ(At(image, 0, 4), Mix(rop, pen, dest)) << "rop " << rop;
        EXPECT_EQ(At(image, 15, 15), pen) << "rop " << rop;
        EXPECT_EQ(At(image, 17, 17), pen) << "rop " << rop;
        EXPECT_EQ(At(image, 12, 1), dest);
    }
}

TEST(DrawContext, TransparentHatchesLeaveTheirGapsUnderEveryRasterOperation)
{
    const ColorRef pen = MakeColorRef(0x65, 0xA3, 0x0F);
    const ColorRef dest = MakeColorRef(0x3C, 0x5A, 0xF0);
    for (int rop = 1; rop <= 16; ++rop) {
        const QImage image = Draw(
            16, 16,
            [&](CDeviceContext& dc) {
                dc.SetRop2(rop);
                // The gaps must stay as they were even for operations 1 and 16, which paint black
                // and white whatever the colour, so no neutral colour could stand in for a gap.
                dc.SetBackgroundMode(BackgroundMode::Transparent);
                dc.SelectPen(Pen(PenStyle::Null, 0));
                dc.SelectBrush(Hatch(HatchStyle::Horizontal, pen));
                dc.Rectangle({0, 0, 17, 17});
            },
            dest);
        EXPECT_EQ(At(image, 3, 4), Mix(rop, pen, dest)) << "rop " << rop;
        EXPECT_EQ(At(image, 3, 12), Mix(rop, pen, dest)) << "rop " << rop;
        EXPECT_EQ(At(image, 3, 5), dest) << "rop " << rop;
        EXPECT_EQ(At(image, 9, 0), dest) << "rop " << rop;
    }
}

TEST(DrawContext, DrawingTwiceInExclusiveOrRestoresThePicture)
{
    QImage picture = Canvas(64, 64);
    {
        CPainterContext dc(picture);
        for (int i = 0; i < 64; i += 4)
            dc.FillRect({i, 0, i + 2, 64}, MakeColorRef(i * 4, 255 - i * 3, 90));
    }
    const QImage before = picture.copy();
    // Exclusive-or undoes itself, d ^ p ^ p = d, provided both runs touch the same pixels equally
    // often. Each run has a context of its own, so both start from the default state.
    const auto shapes = [](CDeviceContext& dc) {
        dc.SetRop2(Rop2::XorPen);
        dc.SelectPen(Pen(PenStyle::Solid, 0, kRed));
        dc.SelectBrush(Hatch(HatchStyle::DiagonalCross, kBlue));
        dc.Rectangle({4, 4, 30, 20});
        dc.Ellipse({20, 20, 60, 50});
        const QPoint ring[] = {{2, 40}, {30, 62}, {5, 60}};
        dc.Polygon(ring);
        dc.SelectPen(Pen(PenStyle::DashDot, 0, kBlue));
        dc.SetBackgroundMode(BackgroundMode::Opaque);
        const QPoint line[] = {{0, 0}, {63, 50}, {10, 63}};
        dc.Polyline(line);
        dc.SelectPen(Pen(PenStyle::Solid, 6, kBlue));
        const QPoint wide[] = {{40, 5}, {60, 30}};
        dc.Polyline(wide);
    };
    {
        CPainterContext dc(picture);
        shapes(dc);
    }
    EXPECT_NE(picture, before);
    {
        CPainterContext dc(picture);
        shapes(dc);
    }
    EXPECT_EQ(picture, before);
}

TEST(DrawContext, ClipRectanglesExcludeTheirRightAndBottomEdges)
{
    const QImage image = Draw(30, 30, [&](CDeviceContext& dc) {
        EXPECT_EQ(dc.GetClipBox(), (GdiRect {0, 0, 30, 30}));
        dc.SelectClipRect(GdiRect {5, 5, 20, 20});
        // The first clip cut with this one leaves (10, 5, 20, 15). The hole of 2 by 2 lies inside,
        // so the clip box does not show it, but the ink count does: 100 - 4.
        dc.IntersectClipRect({10, 0, 30, 15});
        dc.ExcludeClipRect({12, 8, 14, 10});
        EXPECT_EQ(dc.GetClipBox(), (GdiRect {10, 5, 20, 15}));
        dc.FillRect({0, 0, 30, 30}, kRed);
    });
    EXPECT_EQ(InkBox(image), QRect(QPoint(10, 5), QPoint(19, 14)));
    EXPECT_EQ(InkCount(image), 10 * 10 - 4);
    EXPECT_EQ(At(image, 12, 8), kWhite);
    EXPECT_EQ(At(image, 13, 9), kWhite);
    EXPECT_EQ(At(image, 14, 9), kRed);
}

TEST(DrawContext, ClippingReachesEveryOutput)
{
    QImage source = Canvas(30, 30, kBlue);
    const QImage image = Draw(30, 30, [&](CDeviceContext& dc) {
        dc.SelectClipRect(GdiRect {0, 0, 10, 10});
        dc.SelectBrush(Solid(kRed));
        dc.Rectangle({5, 5, 25, 25});
        dc.Ellipse({5, 5, 25, 25});
        const QPoint line[] = {{0, 12}, {29, 12}};
        dc.Polyline(line);
        dc.SetPixel({20, 20}, kBlack);
        dc.CopyImage({0, 15}, source, QRect(0, 0, 30, 15));
    });
    EXPECT_EQ(InkBox(image), QRect(QPoint(5, 5), QPoint(9, 9)));
}

TEST(DrawContext, EmptyClipDrawsNothingAndRemovingItDrawsAll)
{
    const QImage image = Draw(20, 20, [](CDeviceContext& dc) {
        // A clip of no width is still a clip: it lets nothing through, and taking a rectangle from
        // it leaves it empty. Passing std::nullopt, further down, removes the clip instead.
        dc.SelectClipRect(GdiRect {5, 5, 5, 10});
        EXPECT_EQ(dc.GetClipBox(), GdiRect {});
        dc.FillRect({0, 0, 20, 20}, kRed);
        dc.ExcludeClipRect({0, 0, 20, 20});
        dc.FillRect({0, 0, 20, 20}, kRed);
    });
    EXPECT_EQ(InkCount(image), 0);
    const QImage all = Draw(20, 20, [](CDeviceContext& dc) {
        dc.SelectClipRect(GdiRect {5, 5, 6, 6});
        dc.SelectClipRect(std::nullopt);
        dc.FillRect({0, 0, 20, 20}, kRed);
    });
    EXPECT_EQ(CountColor(all, kRed), 400);
}

// Drawing without a clip between two clipped drawings leaves the second one clipped.
TEST(DrawContext, AClipSetAgainAfterDrawingWithoutOneStillClips)
{
    QRegion second;
    const QImage image = Draw(20, 20, [&](CDeviceContext& dc) {
        dc.SetBackgroundMode(BackgroundMode::Transparent);
        dc.SelectClipRect(GdiRect {0, 0, 20, 20});
        dc.ExcludeClipRect({5, 5, 15, 15});
        dc.FillRect({0, 0, 20, 20}, kRed);
        dc.SelectClipRect(std::nullopt);
        dc.FillRect({19, 19, 20, 20}, kBlack);
        dc.SelectClipRect(GdiRect {0, 0, 10, 20});
        dc.ExcludeClipRect({2, 2, 8, 18});
        // Kept as the yardstick for the blue pixels: a frame 10 wide and 20 high without its
        // middle, x 2 to 7 and y 2 to 17.
        second = *dc.State().clip;
        dc.FillRect({0, 0, 20, 20}, kBlue);
        dc.SelectPen(Pen(PenStyle::Null, 0, kBlue));
        dc.SelectBrush(Solid(kBlue));
        dc.Rectangle({0, 0, 21, 21});
        dc.SetTextColor(kBlue);
        dc.TextOut({0, 0}, "WWWWWW");
    });
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(At(image, x, y) == kBlue, second.contains(QPoint(x, y))) << x << ", " << y;
    }
    EXPECT_EQ(At(image, 19, 19), kBlack);
}

TEST(DrawContext, SaveAndRestoreTheWholeState)
{
    QImage image = Canvas(20, 20);
    CPainterContext dc(image);
    // SaveDC returns the new depth, starting at 1, and that number is what RestoreDC takes.
    EXPECT_EQ(dc.SaveDC(), 1);
    dc.SelectPen(Pen(PenStyle::Dot, 0, kRed));
    dc.SelectBrush(Hatch(HatchStyle::Cross));
    dc.SetRop2(Rop2::XorPen);
    dc.SetBackgroundMode(BackgroundMode::Transparent);
    dc.SelectClipRect(GdiRect {0, 0, 5, 5});
    dc.MoveTo({7, 7});
    EXPECT_EQ(dc.SaveDC(), 2);
    dc.SelectPen(Pen(PenStyle::Solid, 3, kBlue));
    dc.SetRop2(Rop2::Not);
    EXPECT_EQ(dc.SaveDC(), 3);

    EXPECT_TRUE(dc.RestoreDC(-1));
    EXPECT_EQ(dc.State().rop2, Rop2::Not);
    // A positive number names the save to return to. That save is used up as well, so the depth
    // falls to 1, and the pen, operation, clip and position are those it recorded.
    EXPECT_TRUE(dc.RestoreDC(2));
    EXPECT_EQ(dc.SavedDepth(), 1);
    EXPECT_EQ(dc.State().pen, Pen(PenStyle::Dot, 0, kRed));
    EXPECT_EQ(dc.State().rop2, Rop2::XorPen);
    EXPECT_EQ(dc.GetClipBox(), (GdiRect {0, 0, 5, 5}));
    EXPECT_EQ(dc.State().currentPosition, QPoint(7, 7));

    // There is no save 0, and with one left neither 2 nor -2 can be reached. The refused calls
    // leave the stack as it was, as the next restore shows.
    EXPECT_FALSE(dc.RestoreDC(0));
    EXPECT_FALSE(dc.RestoreDC(2));
    EXPECT_FALSE(dc.RestoreDC(-2));
    EXPECT_TRUE(dc.RestoreDC(-1));
    EXPECT_EQ(dc.SavedDepth(), 0);
    EXPECT_EQ(dc.State().pen, PenDescription {});
    EXPECT_EQ(dc.State().rop2, Rop2::CopyPen);
    EXPECT_EQ(dc.GetClipBox(), (GdiRect {0, 0, 20, 20}));

    // The restored state is the one that draws.
    dc.FillRect({0, 0, 20, 20}, kRed);
    EXPECT_EQ(dc.SetRop2(99), 0);
}

TEST(DrawContext, RestoredClipAndPenReachThePainter)
{
    const QImage image = Draw(20, 20, [](CDeviceContext& dc) {
        dc.SaveDC();
        dc.SelectClipRect(GdiRect {0, 0, 2, 2});
        dc.SelectPen(Pen(PenStyle::Solid, 0, kBlue));
        // Restoring has to undo the small clip and the blue pen in the painter as well as in the
        // stored state; otherwise the line would be missing or blue.
        dc.RestoreDC(-1);
        const QPoint line[] = {{0, 10}, {20, 10}};
        dc.Polyline(line);
    });
    EXPECT_EQ(CountColor(image, kBlack), 20);
}

TEST(DrawContext, CopiesReplacePixelsWhateverTheRasterOperation)
{
    QImage source = Canvas(10, 10);
    {
        CPainterContext dc(source);
        dc.FillRect({0, 0, 5, 10}, kRed);
    }
    const QImage image = Draw(
        20, 20,
        [&](CDeviceContext& dc) {
            dc.SetRop2(Rop2::XorPen);
            // Source columns 2 to 7 land on 3 to 8: red up to 5, which comes from source column 4,
            // then white. The white shows against the blue ground.
            dc.CopyImage({3, 4}, source, QRect(2, 0, 6, 3));
        },
        kBlue);
    EXPECT_EQ(Row(image, 4, 2, 9, kBlue), ".######.");
    EXPECT_EQ(At(image, 3, 4), kRed);
    EXPECT_EQ(At(image, 5, 4), kRed);
    EXPECT_EQ(At(image, 6, 4), kWhite);
    EXPECT_EQ(InkBox(image, kBlue), QRect(3, 4, 6, 3));
}

TEST(DrawContext, CopyWithinOneImageShiftsItsPicture)
{
    QImage image = Canvas(20, 10);
    {
        CPainterContext dc(image);
        dc.FillRect({0, 0, 4, 10}, kRed);
        // Source and target overlap. Copied column by column from the left, red already moved
        // would be read again and smear on to the right; read from the picture as it was, red
        // covers 0 to 5.
        dc.CopyImage({2, 0}, image, QRect(0, 0, 10, 10));
    }
    EXPECT_EQ(Row(image, 5, 0, 12), "######.......");
}

TEST(DrawContext, APrinterIsATargetToo)
{
    REQUIRE_ORACLE(testsupport::HaveProgram("pdftoppm"), "pdftoppm (poppler-utils)");
    testsupport::ScratchDir dir;
    const std::string pdf = (dir / "page.pdf").string();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QRect bounds;
    {
        // The context has to be gone before the PDF is read, as the document is finished only
        // then.
        CPainterContext dc(printer);
        ASSERT_TRUE(dc.IsActive());
        EXPECT_FALSE(dc.SupportsRasterOps());
        bounds = dc.Bounds();
        dc.SetRop2(Rop2::XorPen); // printers copy
        dc.SelectPen(Pen(PenStyle::Null, 0));
        dc.SelectBrush(Solid(kRed));
        dc.Rectangle({0, 0, bounds.width() / 2 + 1, bounds.height() + 1});
    }
    EXPECT_GT(bounds.width(), 2000); // A4 or Letter at 1200 dpi
    ASSERT_EQ(testsupport::RunCommand(
                  "pdftoppm -r 20 -png -singlefile '" + pdf + "' '" + (dir / "page").string() + "'"),
        0);
    const QImage page(QString::fromStdString((dir / "page.png").string()));
    ASSERT_FALSE(page.isNull());
    // A quarter and three quarters across are far from the border between the halves, so rounding
    // at 20 dpi does no harm. Exclusive-or would have given cyan instead of red.
    EXPECT_EQ(FromQRgb(page.pixel(page.width() / 4, page.height() / 2)), kRed);
    EXPECT_EQ(FromQRgb(page.pixel(3 * page.width() / 4, page.height() / 2)), kWhite);
}

TEST(DrawContext, TargetsWithoutRasterOperationsCopy)
{
    // A picture format with alpha, for which the context offers no raster operations; the
    // exclusive-or asked for becomes a plain copy, red and not red ^ white.
    QImage argb(10, 10, QImage::Format_ARGB32_Premultiplied);
    argb.fill(Qt::white);
    {
        CPainterContext dc(argb);
        EXPECT_FALSE(dc.SupportsRasterOps());
        dc.SetRop2(Rop2::XorPen);
        dc.SelectPen(Pen(PenStyle::Solid, 0, kRed));
        const QPoint line[] = {{0, 1}, {9, 1}};
        dc.Polyline(line);
    }
    EXPECT_EQ(FromQRgb(argb.pixel(3, 1)), kRed);
    QImage rgb = Canvas(4, 4);
    CPainterContext dc(rgb);
    EXPECT_TRUE(dc.SupportsRasterOps());
    EXPECT_EQ(dc.Bounds(), QRect(0, 0, 4, 4));
}

} // namespace
