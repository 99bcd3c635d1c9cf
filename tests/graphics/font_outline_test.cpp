// Flattened glyph outlines against fontTools' reading of the same font files: contour counts,
// closed rings through every on-curve point, area and distance to the exact curves.
#include "graphics/font_registry.h"
#include "platform/fonts/font_locator.h"
#include "tests/platform/font_oracle.h"

#include <QJsonArray>
#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Pt {
    double x, y;
};

// Samples of a TrueType contour's quadratic curves (implied on-curve points between controls).
std::vector<Pt> SampleContour(const QJsonArray& contour)
{
    // One oracle point: x, y and a flag that is non-zero for a point on the curve and zero for a
    // quadratic control point.
    struct P {
        double x, y;
        bool on;
    };
    std::vector<P> p;
    for (const auto& v : contour)
        p.push_back({v[0].toDouble(), v[1].toDouble(), v[2].toInt() != 0});
    const size_t n = p.size();
    // The on-curve point between neighbours a and b: b itself, or midway for two controls.
    auto joint = [](const P& a, const P& b) {
        return b.on ? Pt {b.x, b.y} : Pt {(a.x + b.x) / 2, (a.y + b.y) / 2};
    };
    std::vector<Pt> samples;
    for (size_t i = 0; i < n; ++i) {
        // Contours are cyclic. Adding n before subtracting 1 keeps the unsigned index from
        // wrapping: for i = 0 it gives n - 1.
        const P& prev = p[(i + n - 1) % n];
        const P& cur = p[i];
        const P& next = p[(i + 1) % n];
        // A straight side is sampled at its middle. An on-curve point followed by a control adds
        // nothing here, because the control's own turn samples the curve starting at that point.
        if (cur.on && next.on) {
            samples.push_back({(cur.x + next.x) / 2, (cur.y + next.y) / 2});
        } else if (!cur.on) {
            // Two neighbouring controls imply an on-curve point midway: controls (0, 0) and (10,
            // 0) make the curve start at (5, 0).
            const Pt a = prev.on ? Pt {prev.x, prev.y} : Pt {(prev.x + cur.x) / 2, (prev.y + cur.y) / 2};
            const Pt c = joint(cur, next);
            // t stops at 23/24. If another curve follows, its t = 0 is the same joint, so the
            // joint is not sampled twice.
            for (int k = 0; k < 24; ++k) {
                const double t = k / 24.0, u = 1 - t;
                samples.push_back({u * u * a.x + 2 * u * t * cur.x + t * t * c.x,
                    u * u * a.y + 2 * u * t * cur.y + t * t * c.y});
            }
        }
    }
    return samples;
}

// Shortest distance from q to the segments of the ring. The last point must repeat the first, as
// no closing segment is added; with fewer than two points the result stays 1e300.
double DistanceToRing(const Pt& q, const std::vector<Pt>& ring)
{
    double best = 1e300;
    for (size_t k = 0; k + 1 < ring.size(); ++k) {
        const double dx = ring[k + 1].x - ring[k].x, dy = ring[k + 1].y - ring[k].y;
        const double len = dx * dx + dy * dy;
        // t is the foot of the perpendicular, held to the segment: for q = (5, 3) and the segment
        // (0, 0)-(10, 0) it is 0.5 and the distance 3. A zero-length segment takes t = 0 to avoid
        // dividing by zero.
        const double t
            = len == 0 ? 0 : std::clamp(((q.x - ring[k].x) * dx + (q.y - ring[k].y) * dy) / len, 0.0, 1.0);
        best = std::min(best, std::hypot(q.x - ring[k].x - t * dx, q.y - ring[k].y - t * dy));
    }
    return best;
}

// Shoelace sum over a closed ring: the unit square walked counter-clockwise sums to 2 and gives 1,
// clockwise -1. The length is added to perimeter without resetting it, so the caller can total
// several contours.
double SignedArea(const std::vector<Pt>& ring, double& perimeter)
{
    double area = 0;
    for (size_t k = 0; k + 1 < ring.size(); ++k) {
        area += ring[k].x * ring[k + 1].y - ring[k + 1].x * ring[k].y;
        perimeter += std::hypot(ring[k + 1].x - ring[k].x, ring[k + 1].y - ring[k].y);
    }
    return area / 2;
}

TEST(FontOutline, FlattenedGlyphsFollowTheFontsCurves)
{
    REQUIRE_ORACLE(testsupport::HaveFontOracle(), "python3-fonttools");
    InitFontRegistry();
    struct Case {
        const char* face;
        int weight;
        bool italic;
    };
    const std::vector<char32_t> codes = {U'O', U'g', U'S', U'&', U'8', U'@', U'\u00E9', U'\u03A9'};
    for (const Case& c : {Case {"Arial", 400, false}, Case {"Times New Roman", 700, true},
             Case {"DejaVu Sans", 400, false}, Case {"DejaVu Serif", 400, false}}) {
        SCOPED_TRACE(c.face);
        CCachedFont* font = FindOrCreateFont(c.face, c.weight, c.italic);
        ASSERT_TRUE(font);
        const auto file = FindFontFile(c.face, c.weight, c.italic);
        const QJsonArray glyphs
            = testsupport::ReadFontWithOracle(file->path, file->faceIndex, codes)["glyphs"].toArray();
        ASSERT_EQ(glyphs.size(), static_cast<qsizetype>(codes.size()));
        const double em = font->EmHeight();
        // The factor applies to the squared em, so the root turns the bound into a length in
        // design units.
        const double tolerance = std::sqrt(em * em * kFlatnessFactor);
        for (size_t i = 0; i < codes.size(); ++i) {
            const QJsonObject g = glyphs[static_cast<qsizetype>(i)].toObject();
            SCOPED_TRACE(g["glyph"].toString().toStdString());
            const QJsonArray contours = g["contours"].toArray();
            std::vector<Pt> points;
            std::vector<int> counts;
            const float size = static_cast<float>(em); // world units = design units
            ASSERT_EQ(font->GetGlyphOutline(codes[i], size, size, points, counts), contours.size());
            EXPECT_EQ(font->GetGlyphContourCount(codes[i]), contours.size());
            EXPECT_EQ(font->GetGlyphPointCount(codes[i]), static_cast<int>(points.size()));
            double area = 0, perimeter = 0;
            // The contours lie one behind another in points; at is where the current one begins,
            // and counts gives its length.
            size_t at = 0;
            for (qsizetype k = 0; k < contours.size(); ++k) {
                const std::vector<Pt> ring(points.begin() + static_cast<long>(at),
                    points.begin()
                        + static_cast<long>(at + static_cast<size_t>(counts[static_cast<size_t>(k)])));
                at += static_cast<size_t>(counts[static_cast<size_t>(k)]);
                // The smallest closed ring is a triangle with its first point repeated.
                ASSERT_GE(ring.size(), 4u);
                EXPECT_EQ(ring.front().x, ring.back().x);
                EXPECT_EQ(ring.front().y, ring.back().y);
                const QJsonArray contour = contours[k].toArray();
                for (const auto& v : contour) {
                    if (v[2].toInt() == 0)
                        continue;
                    const Pt on {v[0].toDouble(), v[1].toDouble()};
                    // Exact comparison works because the size equals the em: the scale is 1 and
                    // the font's whole-number coordinates come through unchanged.
                    EXPECT_TRUE(std::any_of(
                        ring.begin(), ring.end(), [&](const Pt& q) { return q.x == on.x && q.y == on.y; }))
                        << "on-curve point " << on.x << "," << on.y << " of contour " << k;
                }
                const std::vector<Pt> samples = SampleContour(contour);
                double worst = 0;
                for (const Pt& s : samples)
                    worst = std::max(worst, DistanceToRing(s, ring));
                EXPECT_LE(worst, tolerance + 0.05) << "contour " << k;
                // Areas keep their sign, so a hole wound against its outer contour, as in the O,
                // is subtracted.
                area += SignedArea(ring, perimeter);
            }
            EXPECT_EQ(at, points.size());
            // Moving an outline by at most the tolerance changes its area by about a strip of that
            // width along the perimeter, hence the product as the bound.
            EXPECT_NEAR(area, g["area"].toDouble(), perimeter * tolerance + 1) << "perimeter " << perimeter;
        }
    }
    ShutdownFontRegistry();
}

} // namespace
