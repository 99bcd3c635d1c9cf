#include "platform/draw/painter_context.h"
#include "platform/fonts/font_locator.h"
#include "tests/platform/draw_test_support.h"
#include "tests/platform/font_oracle.h"

#include <QJsonArray>
#include <QPolygonF>
#include <QTransform>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace drawtest;

namespace {

LogicalFont Arial(int height, int escapement = 0)
{
    LogicalFont font;
    font.faceName = "Arial";
    font.height = height;
    font.escapement = escapement;
    return font;
}

QImage DrawText(int width, int height, const std::function<void(CDeviceContext&)>& draw)
{
    QImage image = Canvas(width, height);
    {
        CPainterContext dc(image);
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
    const double s = 20.0 / units["unitsPerEm"].toDouble();
    const auto scaled = [&](const char* key) { return int(std::lround(units[key].toDouble() * s)); };

    QImage image = Canvas(4, 4);
    CPainterContext dc(image);
    dc.SelectFont(Arial(-20));
    const TextMetrics m = dc.GetTextMetrics();
    EXPECT_EQ(m.ascent, scaled("ascent"));
    EXPECT_EQ(m.descent, scaled("descent"));
    EXPECT_EQ(m.height, m.ascent + m.descent);
    EXPECT_EQ(m.internalLeading, m.height - 20);
    EXPECT_EQ(m.externalLeading, scaled("externalLeading"));
    EXPECT_EQ(m.averageCharWidth, scaled("avgCharWidth"));
    EXPECT_EQ(m.maxCharWidth, scaled("maxCharWidth"));
    EXPECT_EQ(m.weight, units["weightClass"].toInt());
    EXPECT_FALSE(m.italic);

    // A positive height asks for the cell.
    dc.SelectFont(Arial(30));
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
        if (g["contours"].toArray().isEmpty()) {
            EXPECT_EQ(f.b, 0) << "code " << int(code);
            continue;
        }
        EXPECT_NEAR(f.a, g["xMin"].toDouble() * s, 1e-9) << "code " << int(code);
        EXPECT_NEAR(f.b, (g["xMax"].toDouble() - g["xMin"].toDouble()) * s, 1e-9) << "code " << int(code);
        const AbcWidths i = dc.GetCharAbcWidths(code);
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
    const double x = h == TextAlign::Center ? -w / 2 : h == TextAlign::Right ? -w : 0;
    const double base = v == TextAlign::Baseline ? 0 : v == TextAlign::Bottom ? -m.descent : m.ascent;
    QTransform t = QTransform::fromTranslate(anchor.x(), anchor.y());
    t.rotate(-degrees);
    return t.map(QPolygonF(QRectF(x, base - m.ascent, w, m.height)));
}

double DistanceOutside(const QPolygonF& cell, QPointF p)
{
    if (cell.containsPoint(p, Qt::OddEvenFill))
        return 0;
    double best = 1e9;
    for (int i = 0; i + 1 < cell.size(); ++i) {
        const QPointF a = cell[i], b = cell[i + 1];
        const QPointF d = b - a;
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
                dc.SelectFont(Arial(-22, degrees * 10));
                dc.SetTextAlign(align);
                dc.TextOut(anchor, text);
                cell = CellOf(dc, anchor, text, align, degrees);
            });
            ASSERT_GT(InkCount(image), 100) << degrees << " " << align;
            double worst = 0;
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 200; ++x)
                    if (At(image, x, y) != kWhite)
                        worst = std::max(worst, DistanceOutside(cell, QPointF(x + 0.5, y + 0.5)));
            EXPECT_LE(worst, 1.0) << "angle " << degrees << " align " << align;
            // The ink spans the cell along the baseline.
            const QRect ink = InkBox(image);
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
    EXPECT_EQ(InkBox(baseline).bottom(), 49);
    EXPECT_NEAR(InkBox(baseline).left(), 10 + 2, 2);

    const QImage right = DrawText(100, 100, [](CDeviceContext& dc) {
        dc.SelectFont(Arial(-30));
        dc.SetTextAlign(TextAlign::Right | TextAlign::Top);
        dc.TextOut({60, 10}, "H");
    });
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
    EXPECT_EQ(blue + red, extent.width() * extent.height());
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
    EXPECT_EQ(draw(Rop2::XorPen), draw(Rop2::CopyPen));
}

TEST(DrawText, TextIsClipped)
{
    const QImage image = DrawText(120, 60, [](CDeviceContext& dc) {
        dc.SelectFont(Arial(-30));
        dc.SelectClipRect(GdiRect {0, 0, 30, 60});
        dc.TextOut({5, 5}, "Clipped text");
    });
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
    EXPECT_GT(dc.GetTextExtent("Scale").width(), 3 * small);
    dc.RestoreDC(-1);
    EXPECT_EQ(dc.GetTextExtent("Scale").width(), small);
}

} // namespace
