#include "platform/draw/dropout_pixels.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {

// A crossing of an outline edge with the centre line of one row (or column) of pixels.
struct Crossing {
    int line = 0;
    double at = 0;
    int winding = 0;

    bool operator<(const Crossing& other) const
    {
        return line != other.line ? line < other.line : at < other.at;
    }
};

// A centre-sampled fill counts a centre lying this close to an edge as outside or inside
// depending on its own rounding; such a centre is not trusted to have been filled.
constexpr double kEdgeMargin = 1.0 / 32;

// Lines are numbered by the pixel row they run through (x and y swapped for columns): the
// line of row k is y = k + 0.5, and an edge crosses it when it starts at or above and ends below.
void AddCrossings(QPointF p, QPointF q, int firstLine, int lastLine, std::vector<Crossing>& out)
{
    if (p.y() == q.y())
        return;
    const int winding = q.y() > p.y() ? 1 : -1;
    const double top = std::min(p.y(), q.y()), bottom = std::max(p.y(), q.y());
    const int from = std::max(firstLine, int(std::ceil(top - 0.5)));
    const int to = std::min(lastLine, int(std::ceil(bottom - 0.5)) - 1);
    const double slope = (q.x() - p.x()) / (q.y() - p.y());
    for (int line = from; line <= to; ++line)
        out.push_back({line, p.x() + (line + 0.5 - p.y()) * slope, winding});
}

bool Inside(int winding, Qt::FillRule rule)
{
    return rule == Qt::WindingFill ? winding != 0 : (winding & 1) != 0;
}

bool HoldsAPixelCentre(double from, double to)
{
    const double centre = std::ceil(from + kEdgeMargin - 0.5) + 0.5;
    return centre <= to - kEdgeMargin;
}

// The dropouts along the rows of within, or along its columns.
void LineDropouts(const QList<QPolygonF>& outlines, Qt::FillRule rule, const QRect& within, bool columns,
    std::vector<QPoint>& out)
{
    const int firstLine = columns ? within.left() : within.top();
    const int lastLine = columns ? within.right() : within.bottom();
    const int firstPixel = columns ? within.top() : within.left();
    const int lastPixel = columns ? within.bottom() : within.right();
    const auto oriented = [columns](QPointF p) { return columns ? QPointF(p.y(), p.x()) : p; };
    std::vector<Crossing> crossings;
    for (const QPolygonF& outline : outlines) {
        for (qsizetype i = 0; i < outline.size(); ++i)
            AddCrossings(oriented(outline[i]), oriented(outline[(i + 1) % outline.size()]), firstLine,
                lastLine, crossings);
    }
    std::sort(crossings.begin(), crossings.end());
    int winding = 0;
    double spanStart = 0;
    for (size_t i = 0; i < crossings.size(); ++i) {
        const Crossing& c = crossings[i];
        if (i == 0 || crossings[i - 1].line != c.line)
            winding = 0;
        const bool wasInside = Inside(winding, rule);
        winding += c.winding;
        const bool isInside = Inside(winding, rule);
        if (!wasInside && isInside)
            spanStart = c.at;
        if (!wasInside || isInside || c.at <= spanStart || HoldsAPixelCentre(spanStart, c.at))
            continue;
        const int pixel = int(std::floor((spanStart + c.at) / 2));
        if (pixel >= firstPixel && pixel <= lastPixel)
            out.push_back(columns ? QPoint(c.line, pixel) : QPoint(pixel, c.line));
    }
}

} // namespace

std::vector<QPoint> DropoutPixels(const QPainterPath& path, const QRect& within)
{
    std::vector<QPoint> pixels;
    const QRect area = within & path.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
    if (area.isEmpty())
        return pixels;
    const QList<QPolygonF> outlines = path.toSubpathPolygons();
    LineDropouts(outlines, path.fillRule(), area, false, pixels);
    LineDropouts(outlines, path.fillRule(), area, true, pixels);
    return pixels;
}
