/*
 * Checks text drawing and measuring through CPainterContext, partly against properties the results
 * must have and partly against values read from the font file itself. Arial() and DrawText() set
 * up a font and a white canvas, and the pixel tests then examine the returned image. CellOf() and
 * DistanceOutside() give the place where ink may lie, while DrawWithOracle(), MissedStrokes() and
 * StrayInk() compare a drawing with one rendered by other programs. Fonts are selected before
 * measuring or drawing, because metrics, widths and extents follow the font currently selected in
 * the context.
 */
#include "platform/draw/painter_context.h"
#include "platform/fonts/font_locator.h"
#include "tests/platform/draw_test_support.h"
#include "tests/platform/font_oracle.h"

#include <QJsonArray>
#include <QPolygonF>
#include <QTransform>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace drawtest;

namespace {

LogicalFont Arial(int height, int escapement = 0)
{
    LogicalFont font;
    font.faceName = "Arial";
    // A negative height asks for the em size and a positive one for the whole cell, so Arial(-20)
    // has a 20 pixel em while Arial(30) has a cell of about 30 pixels.
    font.height = height;
    font.escapement = escapement;
    return font;
}

QImage DrawText(int width, int height, const std::function<void(CDeviceContext&)>& draw)
{
    QImage image = Canvas(width, height);
    {
        // The context sits in its own scope so that painting on the image has ended before the
        // image is returned.
        CPainterContext dc(image);
        // With a transparent background the pixels that differ from white come from the glyphs
        // alone, which the ink counts and boxes of the callers rely on.
        dc.SetBackgroundMode(BackgroundMode::Transparent);
        draw(dc);
    }
    return image;
}

TEST(DrawText, MetricsFollowTheFontTables)
{
    REQUIRE_ORACLE(testsupport::HaveFontOracle(), "python3-fonttools");
    const auto file = FindFontFile("Arial", 400, false);
    ASSERT_TRUE(file);
    const QJsonObject oracle = testsupport::ReadFontWithOracle(file->path, file->faceIndex, {});
    const QJsonObject units = oracle["metrics"].toObject();
    ASSERT_FALSE(units.isEmpty());
    // Pixels per design unit for a 20 pixel em. With 2048 units per em, a table value of 1024
    // becomes 10 pixels.
    const double s = 20.0 / units["unitsPerEm"].toDouble();
    const auto scaled = [&](const char* key) { return int(std::lround(units[key].toDouble() * s)); };

    QImage image = Canvas(4, 4);
    CPainterContext dc(image);
    dc.SelectFont(Arial(-20));
    const TextMetrics m = dc.GetTextMetrics();
    EXPECT_EQ(m.ascent, scaled("ascent"));
    EXPECT_EQ(m.descent, scaled("descent"));
    // Height is the sum of the two rounded values, not a rounding of their sum: 18.4 and 4.4 give
    // 18 + 4 = 22, although 22.8 would round to 23. The internal leading is what this height has
    // beyond the em.
    EXPECT_EQ(m.height, m.ascent + m.descent);
    EXPECT_EQ(m.internalLeading, m.height - 20);
    EXPECT_EQ(m.externalLeading, scaled("externalLeading"));
    EXPECT_EQ(m.averageCharWidth, scaled("avgCharWidth"));
    EXPECT_EQ(m.maxCharWidth, scaled("maxCharWidth"));
    EXPECT_EQ(m.weight, units["weightClass"].toInt());
    EXPECT_FALSE(m.italic);

    // A positive height asks for the cell.
    dc.SelectFont(Arial(30));
    // One pixel of tolerance is needed because the height is made of an ascent and a descent that
    // are each rounded.
    EXPECT_NEAR(dc.GetTextMetrics().height, 30, 1);
    // Bold and italic faces come from their own files.
    LogicalFont boldItalic = Arial(-20);
    boldItalic.weight = 700;
    boldItalic.italic = true;
    dc.SelectFont(boldItalic);
    EXPECT_EQ(dc.GetTextMetrics().weight, 700);
    EXPECT_TRUE(dc.GetTextMetrics().italic);
}

TEST(DrawText, AbcWidthsFollowTheGlyphs)
{
    REQUIRE_ORACLE(testsupport::HaveFontOracle(), "python3-fonttools");
    const auto file = FindFontFile("Arial", 400, false);
    ASSERT_TRUE(file);
    // The list holds wide and narrow letters, a blank and an accented letter beyond ASCII.
    const std::vector<char32_t> codes = {'W', 'g', 'i', 'f', ' ', 0xE9};
    const QJsonObject oracle = testsupport::ReadFontWithOracle(file->path, file->faceIndex, codes);
    const double s = 40.0 / oracle["metrics"].toObject()["unitsPerEm"].toDouble();
    QImage image = Canvas(4, 4);
    CPainterContext dc(image);
    dc.SelectFont(Arial(-40));
    for (const auto& value : oracle["glyphs"].toArray()) {
        const QJsonObject g = value.toObject();
        const auto code = static_cast<char32_t>(g["code"].toInt());
        const AbcWidthsF f = dc.GetCharAbcWidthsFloat(code);
        const double advance = g["advance"].toDouble() * s;
        EXPECT_NEAR(f.a + f.b + f.c, advance, 1e-3) << "code " << int(code);
        // A blank has no contours and so no box to compare. Its middle width must be exactly 0,
        // and the whole advance is shared between a and c.
        if (g["contours"].toArray().isEmpty()) {
            EXPECT_EQ(f.b, 0) << "code " << int(code);
            continue;
        }
        EXPECT_NEAR(f.a, g["xMin"].toDouble() * s, 1e-9) << "code " << int(code);
        EXPECT_NEAR(f.b, (g["xMax"].toDouble() - g["xMin"].toDouble()) * s, 1e-9) << "code " << int(code);
        const AbcWidths i = dc.GetCharAbcWidths(code);
        // The whole-number widths must keep the rounded advance and still enclose the exact glyph
        // box. If a is 1.3 and b is 5.4, the box runs from 1.3 to 6.7, so the integer a may be at
        // most 1 and a + b must be at least 7.
        EXPECT_EQ(i.a + i.b + i.c, int(std::lround(advance))) << "code " << int(code);
        EXPECT_LE(i.a, f.a);
        EXPECT_GE(i.a + i.b, f.a + f.b);
    }
}

TEST(DrawText, ExtentIsTheSumOfTheAdvances)
{
    QImage image = Canvas(4, 4);
    CPainterContext dc(image);
    dc.SelectFont(Arial(-24));
    // The exact widths are summed and rounded once at the end, since rounding each letter would
    // let the errors add up. The cast to unsigned char keeps a negative char from turning into a
    // huge character code.
    double sum = 0;
    for (char c : std::string("Map of Nowhere"))
        sum += dc.GetCharAbcWidthsFloat(static_cast<unsigned char>(c)).a
            + dc.GetCharAbcWidthsFloat(static_cast<unsigned char>(c)).b
            + dc.GetCharAbcWidthsFloat(static_cast<unsigned char>(c)).c;
    const QSize extent = dc.GetTextExtent("Map of Nowhere");
    EXPECT_EQ(extent.width(), int(std::lround(sum)));
    EXPECT_EQ(extent.height(), dc.GetTextMetrics().height);

    // A width twice the average character width stretches the text to twice its length.
    LogicalFont wide = Arial(-24);
    // The average must be read while the unstretched font is still selected. It is a rounded whole
    // number, so the stretch is not exactly two and the check below allows 5% of the plain width.
    wide.width = 2 * dc.GetTextMetrics().averageCharWidth;
    dc.SelectFont(wide);
    EXPECT_NEAR(dc.GetTextExtent("Map of Nowhere").width(), 2 * extent.width(), 0.05 * extent.width());
}

// The text cell: advance wide, ascent above and descent below the baseline, placed by the
// alignment and turned about the anchor.
QPolygonF CellOf(CDeviceContext& dc, QPoint anchor, const std::string& text, unsigned align, double degrees)
{
    const TextMetrics m = dc.GetTextMetrics();
    const double w = dc.GetTextExtent(text).width();
    const unsigned h = align & TextAlign::HorizontalMask, v = align & TextAlign::VerticalMask;
    // Offset of the cell's left edge from the anchor before turning: a text 80 wide starts at -40
    // when centred and at -80 when right-aligned.
    const double x = h == TextAlign::Center ? -w / 2 : h == TextAlign::Right ? -w : 0;
    // Offset of the baseline from the anchor, with y growing downwards. For ascent 20 and descent
    // 5, Top gives 20 and a cell from 0 to 25, Bottom gives -5 and a cell from -25 to 0, and
    // Baseline gives 0 and a cell from -20 to 5.
    const double base = v == TextAlign::Baseline ? 0 : v == TextAlign::Bottom ? -m.descent : m.ascent;
    QTransform t = QTransform::fromTranslate(anchor.x(), anchor.y());
    // Qt turns clockwise on a canvas whose y axis points down, whereas the escapement turns
    // counterclockwise, hence the minus sign.
    t.rotate(-degrees);
    // A QPolygonF made from a rectangle is closed, with the first corner repeated as a fifth
    // point. DistanceOutside() relies on this to visit all four edges.
    return t.map(QPolygonF(QRectF(x, base - m.ascent, w, m.height)));
}

// Gives 0 for a point inside the cell, otherwise the distance to the nearest edge. The polygon
// must be closed and its edges must have a length, because the projection divides by the squared
// length.
double DistanceOutside(const QPolygonF& cell, QPointF p)
{
    if (cell.containsPoint(p, Qt::OddEvenFill))
        return 0;
    double best = 1e9;
    for (int i = 0; i + 1 < cell.size(); ++i) {
        const QPointF a = cell[i], b = cell[i + 1];
        const QPointF d = b - a;
        // The projection onto the edge is clamped to its two ends. For the edge from (0,0) to
        // (10,0) and the point (13,4), t is 1.3 and becomes 1, so the distance is measured to
        // (10,0) and is 5.
        const double t = std::clamp(QPointF::dotProduct(p - a, d) / QPointF::dotProduct(d, d), 0.0, 1.0);
        const QPointF q = a + t * d - p;
        best = std::min(best, std::hypot(q.x(), q.y()));
    }
    return best;
}

TEST(DrawText, InkLiesWithinTheCellForEveryAlignmentAndAngle)
{
    const std::string text = "Hgy Map";
    const unsigned aligns[] = {TextAlign::Left | TextAlign::Top, TextAlign::Center | TextAlign::Baseline,
        TextAlign::Right | TextAlign::Bottom, TextAlign::Left | TextAlign::Baseline};
    for (int degrees : {0, 30, 90}) {
        for (unsigned align : aligns) {
            QPolygonF cell;
            const QPoint anchor(100, 100);
            const QImage image = DrawText(200, 200, [&](CDeviceContext& dc) {
                // Escapement counts tenths of a degree, so 30 degrees is passed as 300.
                dc.SelectFont(Arial(-22, degrees * 10));
                dc.SetTextAlign(align);
                dc.TextOut(anchor, text);
                // The cell is computed inside the callback because it needs the context with this
                // font still selected, and that context is gone once DrawText() returns.
                cell = CellOf(dc, anchor, text, align, degrees);
            });
            // Without this an empty image would pass the search for ink outside the cell.
            ASSERT_GT(InkCount(image), 100) << degrees << " " << align;
            // Distances are taken from pixel centres, hence the added 0.5. A limit of one pixel
            // leaves room for ink that just touches the edge of the cell.
            double worst = 0;
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 200; ++x)
                    if (At(image, x, y) != kWhite)
                        worst = std::max(worst, DistanceOutside(cell, QPointF(x + 0.5, y + 0.5)));
            EXPECT_LE(worst, 1.0) << "angle " << degrees << " align " << align;
            // The ink spans the cell along the baseline.
            const QRect ink = InkBox(image);
            // The bounding box equals the cell only for upright and quarter-turned text. At 30
            // degrees it is larger than the cell, so the span is not checked there.
            const QRectF box = cell.boundingRect();
            if (degrees == 0)
                EXPECT_GT(ink.width(), 0.85 * box.width()) << align;
            if (degrees == 90)
                EXPECT_GT(ink.height(), 0.85 * box.height()) << align;
        }
    }
}

TEST(DrawText, AlignmentPlacesTheBaseline)
{
    const QImage baseline = DrawText(100, 100, [](CDeviceContext& dc) {
        dc.SelectFont(Arial(-30));
        dc.SetTextAlign(TextAlign::Left | TextAlign::Baseline);
        dc.TextOut({10, 50}, "H");
    });
    // The baseline y = 50 is the border between rows 49 and 50, and an H stands on it, so its last
    // inked row is 49.
    EXPECT_EQ(InkBox(baseline).bottom(), 49);
    EXPECT_NEAR(InkBox(baseline).left(), 10 + 2, 2);

    const QImage right = DrawText(100, 100, [](CDeviceContext& dc) {
        dc.SelectFont(Arial(-30));
        dc.SetTextAlign(TextAlign::Right | TextAlign::Top);
        dc.TextOut({60, 10}, "H");
    });
    // The right edge of the cell is at x = 60, so column 59 is the last one that may hold ink.
    EXPECT_LE(InkBox(right).right(), 59);
    EXPECT_GE(InkBox(right).top(), 10);
}

TEST(DrawText, EscapementOneIsDrawnUpright)
{
    const auto draw = [](int escapement) {
        return DrawText(120, 60, [&](CDeviceContext& dc) {
            dc.SelectFont(Arial(-20, escapement));
            dc.TextOut({5, 20}, "Label");
        });
    };
    // A tenth of a degree either way must give exactly the upright image. The 2 degree case is the
    // counterpart, showing that the escapement does reach the drawing.
    EXPECT_EQ(draw(1), draw(0));
    EXPECT_EQ(draw(-1), draw(0));
    EXPECT_NE(draw(20), draw(0));
}

TEST(DrawText, OpaqueTextFillsItsCell)
{
    QSize extent;
    const QImage image = Canvas(200, 80);
    QImage opaque = image;
    {
        CPainterContext dc(opaque);
        dc.SelectFont(Arial(-24));
        dc.SetBackgroundMode(BackgroundMode::Opaque);
        dc.SetBackgroundColor(kBlue);
        dc.SetTextColor(kRed);
        dc.TextOut({10, 10}, "Opaque text");
        extent = dc.GetTextExtent("Opaque text");
    }
    const int blue = CountColor(opaque, kBlue), red = CountColor(opaque, kRed);
    // Every pixel of the cell must be exactly one of the two colours. A blended edge pixel would
    // be counted in neither and make the sum too small.
    EXPECT_EQ(blue + red, extent.width() * extent.height());
    // The blue filling counts as ink here, so the ink box is the whole cell, with its top left
    // corner at the anchor under the default alignment.
    EXPECT_EQ(InkBox(opaque), QRect(QPoint(10, 10), extent));
    EXPECT_GT(red, 100);
}

TEST(DrawText, RasterOperationsDoNotApplyToText)
{
    const auto draw = [](int rop) {
        return DrawText(120, 60, [&](CDeviceContext& dc) {
            dc.SelectFont(Arial(-20));
            dc.SetTextColor(kRed);
            dc.SetRop2(rop);
            dc.TextOut({5, 5}, "Text");
        });
    };
    // On a white canvas an exclusive-or would turn red into its complement, so equal images show
    // that the mode had no effect on the text.
    EXPECT_EQ(draw(Rop2::XorPen), draw(Rop2::CopyPen));
}

TEST(DrawText, TextIsClipped)
{
    const QImage image = DrawText(120, 60, [](CDeviceContext& dc) {
        dc.SelectFont(Arial(-30));
        dc.SelectClipRect(GdiRect {0, 0, 30, 60});
        dc.TextOut({5, 5}, "Clipped text");
    });
    // The right side of the clip rectangle is exclusive, so 30 leaves column 29 as the last. The
    // ink count proves that clipping did not remove the text altogether.
    EXPECT_LE(InkBox(image).right(), 29);
    EXPECT_GT(InkCount(image), 20);
}

TEST(DrawText, SaveAndRestoreTheFont)
{
    QImage image = Canvas(4, 4);
    CPainterContext dc(image);
    dc.SelectFont(Arial(-10));
    const int small = dc.GetTextExtent("Scale").width();
    dc.SaveDC();
    dc.SelectFont(Arial(-40));
    // The em is four times as large; asking for more than three times the width leaves room for
    // rounding.
    EXPECT_GT(dc.GetTextExtent("Scale").width(), 3 * small);
    // The argument -1 goes back to the most recently saved state, so the 10 pixel font is current
    // again without being selected.
    dc.RestoreDC(-1);
    EXPECT_EQ(dc.GetTextExtent("Scale").width(), small);
}

// The oracle's drawing of a text in the font file: the glyph outlines fontTools reads, at the
// pen positions of their advance widths, rendered by rsvg-convert; the coverage of each pixel
// in 0..255 (Format_Alpha8).
QImage DrawWithOracle(
    const FontFileRef& file, double em, QPointF origin, double degrees, QSize size, const std::string& text)
{
    testsupport::ScratchDir dir;
    const std::string svg = (dir / "text.svg").string(), png = (dir / "text.png").string();
    const std::string numbers = testsupport::FormatInC(
        "%g %g %g %g %d %d", em, origin.x(), origin.y(), degrees, size.width(), size.height());
    // The script writes an SVG to standard output, and rsvg-convert runs only if the script
    // succeeded. The font goes in as its path, a '#' and the face index, so that the right face of
    // a collection is used.
    const std::string command = std::string(testsupport::kSystemPython) + " "
        + testsupport::detail::Quoted(std::string(MAPDESK_FIXTURES) + "/fonts/text_oracle.py") + " "
        + testsupport::detail::Quoted(file.path + "#" + std::to_string(file.faceIndex)) + " " + numbers + " "
        + testsupport::detail::Quoted(text) + " > " + svg + " && rsvg-convert -o " + png + " " + svg;
    // A failure is recorded here and a null image returned; the caller's size check then stops the
    // test before any pixel is read.
    if (testsupport::RunCommand(command) != 0) {
        ADD_FAILURE() << "the text oracle failed: " << command;
        return {};
    }
    return QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_Alpha8);
}

bool InkNear(const QImage& image, int x0, int y0, int x1, int y1)
{
    // Both corners are inclusive and cut to the image, so a run at the border can be widened
    // without reading outside.
    for (int y = std::max(0, y0); y <= std::min(image.height() - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(image.width() - 1, x1); ++x)
            if (At(image, x, y) != kWhite)
                return true;
    return false;
}

// Every stroke of the oracle's drawing that crosses a row or a column (a run of covered pixels
// holding at least 0.6 pixel of ink) has ink of ours beside it; the places where none is.
std::vector<QRect> MissedStrokes(const QImage& ours, const QImage& oracle)
{
    std::vector<QRect> missed;
    const auto scan = [&](bool columns) {
        const int lines = columns ? oracle.width() : oracle.height();
        const int length = columns ? oracle.height() : oracle.width();
        for (int line = 0; line < lines; ++line) {
            int start = -1, ink = 0;
            // The loop goes one step past the end, where the coverage counts as 0, so a run that
            // touches the border is closed and checked as well.
            for (int at = 0; at <= length; ++at) {
                const int coverage = at == length ? 0
                    : columns                     ? oracle.constScanLine(at)[line]
                                                  : oracle.constScanLine(line)[at];
                if (coverage > 0) {
                    if (start < 0)
                        start = at, ink = 0;
                    ink += coverage;
                    continue;
                }
                // The threshold is 153 of coverage summed along the run. Two pixels of 100 and 80
                // count as a stroke, while a lone pixel of 120 is too faint to demand ink.
                if (start >= 0 && ink >= 0.6 * 255) {
                    const QRect run
                        = columns ? QRect(line, start, 1, at - start) : QRect(start, line, at - start, 1);
                    // The run is widened by one pixel on each side, so a stroke may be drawn one
                    // pixel away from where the oracle has it.
                    if (!InkNear(ours, run.left() - 1, run.top() - 1, run.right() + 1, run.bottom() + 1))
                        missed.push_back(run);
                }
                start = -1;
            }
        }
    };
    // Both directions are needed. A horizontal bar is a single run in its row, satisfied by ink
    // anywhere along it, but the column scan checks it at each x; for vertical stems it is the
    // other way round.
    scan(false);
    scan(true);
    return missed;
}

// Our ink where the oracle has none within a pixel.
int StrayInk(const QImage& ours, const QImage& oracle)
{
    // The counterpart of MissedStrokes(): a fully inked image would miss no stroke, and a blank
    // one would have no stray ink, so the two are checked together.
    int stray = 0;
    for (int y = 0; y < ours.height(); ++y) {
        for (int x = 0; x < ours.width(); ++x) {
            if (At(ours, x, y) == kWhite)
                continue;
            bool covered = false;
            for (int v = std::max(0, y - 1); v <= std::min(oracle.height() - 1, y + 1); ++v)
                for (int u = std::max(0, x - 1); u <= std::min(oracle.width() - 1, x + 1); ++u)
                    covered = covered || oracle.constScanLine(v)[u] > 0;
            stray += covered ? 0 : 1;
        }
    }
    return stray;
}

TEST(DrawText, SmallTextKeepsEveryStrokeOfItsGlyphs)
{
    REQUIRE_ORACLE(testsupport::HaveFontOracle() && testsupport::HaveProgram("rsvg-convert"),
        "python3-fonttools and rsvg-convert");
    // Thin stems fall anywhere between pixel centres after blanks and narrow letters.
    const std::string text = "0 neighbours 7 or more neigh under 1 million, Illinois";
    struct Case {
        const char* face;
        int em;
        int degrees;
    };
    const Case cases[]
        = {{"DejaVu Sans", 11, 0}, {"DejaVu Sans", 9, 0}, {"DejaVu Sans", 13, 0}, {"Arial", 11, 0},
            {"Arial", 8, 0}, {"DejaVu Sans", 11, 90}, {"Arial", 10, 90}, {"DejaVu Sans", 10, 30}};
    for (const Case& c : cases) {
        const auto file = FindFontFile(c.face, 400, false);
        ASSERT_TRUE(file) << c.face;
        // Upright text needs just a strip. Turned text rises from its anchor, so it gets a square
        // canvas and starts near the bottom left corner.
        const QSize size = c.degrees == 0 ? QSize(420, 30) : QSize(420, 420);
        const QPoint anchor = c.degrees == 0 ? QPoint(5, 20) : QPoint(30, 400);
        const QImage ours = DrawText(size.width(), size.height(), [&](CDeviceContext& dc) {
            LogicalFont font;
            font.faceName = c.face;
            font.height = -c.em;
            font.escapement = c.degrees * 10;
            dc.SelectFont(font);
            dc.SetTextAlign(TextAlign::Left | TextAlign::Baseline);
            dc.TextOut(anchor, text);
        });
        const QImage oracle = DrawWithOracle(*file, c.em, anchor, c.degrees, size, text);
        // This also catches the null image of a failed oracle run, and the scans below need both
        // images to have the same size.
        ASSERT_EQ(oracle.size(), size);
        const std::vector<QRect> missed = MissedStrokes(ours, oracle);
        // The streamed message is evaluated only when the expectation fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(missed.empty()) << c.face << " " << c.em << " px at " << c.degrees
                                    << " degrees: " << missed.size()
                                    << " strokes without ink, the first at x " << missed.front().x() << " y "
                                    << missed.front().y();
        EXPECT_EQ(StrayInk(ours, oracle), 0) << c.face << " " << c.em << " px at " << c.degrees << " degrees";
    }
}

} // namespace
