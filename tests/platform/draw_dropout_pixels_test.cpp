#include "platform/draw/dropout_pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

namespace {

std::set<std::pair<int, int>> Dropouts(const QPainterPath& path, QRect within = QRect(0, 0, 20, 20))
{
    std::set<std::pair<int, int>> pixels;
    for (const QPoint& p : DropoutPixels(path, within))
        pixels.insert({p.x(), p.y()});
    return pixels;
}

QPainterPath Box(const QRectF& box, Qt::FillRule rule = Qt::WindingFill)
{
    QPainterPath path;
    path.setFillRule(rule);
    path.addRect(box);
    return path;
}

TEST(DropoutPixels, ThinStrokesBetweenCentresGetTheNearestPixel)
{
    struct Case {
        QRectF box;
        std::set<std::pair<int, int>> expected;
    };
    const Case cases[] = {
        // A stem 0.8 wide between the centres 3.5 and 4.5, over the rows 2 to 4.
        {QRectF(3.6, 2.0, 0.8, 3.0), {{4, 2}, {4, 3}, {4, 4}}},
        // The same stem a little further left: the middle of its crossing lies in column 3.
        {QRectF(3.55, 2.0, 0.8, 3.0), {{3, 2}, {3, 3}, {3, 4}}},
        // A bar 0.6 high between the row centres 6.5 and 7.5, across the columns 1 and 2.
        {QRectF(1.0, 6.7, 2.0, 0.6), {{1, 7}, {2, 7}}},
        // Wide enough to hold centres both ways: the fill has it all.
        {QRectF(2.0, 2.0, 3.0, 3.0), {}},
        // Thin both ways: a dot on the centre line of row 8 only.
        {QRectF(8.55, 8.3, 0.8, 0.4), {{8, 8}}},
        // A dot that no centre line crosses.
        {QRectF(8.6, 8.6, 0.5, 0.5), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Dropouts(Box(c.box)), c.expected) << c.box.x() << " " << c.box.y();
}

TEST(DropoutPixels, TheFillRuleDecidesWhatIsInside)
{
    // A square with a thin frame: the hole is inside under the winding rule when both rings run
    // the same way, so only the odd-even rule leaves thin strokes.
    for (const auto rule : {Qt::WindingFill, Qt::OddEvenFill}) {
        QPainterPath frame = Box(QRectF(1.6, 1.6, 10.8, 10.8), rule);
        frame.addRect(QRectF(2.4, 2.4, 9.2, 9.2));
        const auto pixels = Dropouts(frame);
        if (rule == Qt::WindingFill) {
            EXPECT_TRUE(pixels.empty());
        } else {
            EXPECT_TRUE(pixels.count({2, 6}));
            EXPECT_TRUE(pixels.count({6, 2}));
            EXPECT_FALSE(pixels.count({6, 6}));
        }
    }
}

TEST(DropoutPixels, OnlyPixelsWithinTheAreaAreGiven)
{
    const auto pixels = DropoutPixels(Box(QRectF(3.6, -50.0, 0.8, 1000.0)), QRect(0, 0, 10, 10));
    EXPECT_EQ(pixels.size(), 10u);
    EXPECT_TRUE(std::all_of(
        pixels.begin(), pixels.end(), [](QPoint p) { return p.x() == 4 && p.y() >= 0 && p.y() < 10; }));
    EXPECT_TRUE(DropoutPixels(Box(QRectF(30.6, 2.0, 0.8, 3.0)), QRect(0, 0, 10, 10)).empty());
}

} // namespace
