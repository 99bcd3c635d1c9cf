/*
 * Paints graphic objects into a QImage by acting as the device they draw themselves on. The
 * constructor fixes the mapping from picture to pixels; Draw then hands the device to an object,
 * whose draw calls arrive at the overrides. Each override sends its points through Map and reads
 * the attributes current in the base class, so these must be set before the call. Closed shapes
 * become a QPainterPath and meet in FillAndEdge. The clip flag is ignored.
 */
#include "metafile_test_painter.h"

#include "graphics/color_table.h"
#include "graphics/graphic_object.h"
#include "graphics/plane_geometry.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainterPath>

#include <cmath>

CMetafileTestPainter::CMetafileTestPainter(QImage& image, const FloatRect& picture)
    : painter_(&image)
{
    SetWorldRect(picture, true);
    // The vertical values run from the image height to 0, so that y up in the picture becomes y
    // down in the image.
    SetDeviceRect({0, float(image.height()), float(image.width()), 0});
}

void CMetafileTestPainter::Draw(CGraphicObject& object)
{
    object.Draw(*this, false);
}

QColor CMetafileTestPainter::Color(int index) const
{
    const ColorEntry& e = GetColorTable().GetEntry(index);
    return QColor(e.red, e.green, e.blue);
}

QPointF CMetafileTestPainter::Map(FloatPoint p) const
{
    FloatPoint d = WorldToDevice(p);
    return {d.x, d.y};
}

void CMetafileTestPainter::DrawPolyline(std::span<const FloatPoint> points, bool)
{
    const CLineAttributes& line = GetLineAttributes();
    painter_.setPen(QPen(Color(line.GetColorIndex()), std::max(1, line.GetWidth()), Qt::SolidLine,
        Qt::FlatCap, Qt::MiterJoin));
    QPolygonF polyline;
    for (FloatPoint p : points)
        polyline << Map(p);
    painter_.drawPolyline(polyline);
}

void CMetafileTestPainter::FillAndEdge(const QPainterPath& path)
{
    const CFillAttributes& fill = GetFillAttributes();
    const CEdgeAttributes& edge = GetEdgeAttributes();
    // Filling comes first, or it would cover the inner half of the edge. Every style but hollow is
    // painted solid.
    if (fill.GetInteriorStyle() != kInteriorHollow)
        painter_.fillPath(path, Color(fill.GetColorIndex()));
    if (edge.GetVisible())
        painter_.strokePath(path, QPen(Color(edge.GetColorIndex()), std::max(1, edge.GetWidth())));
}

void CMetafileTestPainter::DrawPolygon(std::span<const FloatPoint> ring, bool clip)
{
    int count = int(ring.size());
    DrawPolygonSet(ring, std::span<const int>(&count, 1), clip);
}

void CMetafileTestPainter::DrawPolygonSet(
    std::span<const FloatPoint> points, std::span<const int> counts, bool)
{
    QPainterPath path;
    // A ring inside another becomes a hole, whichever way it runs.
    path.setFillRule(Qt::OddEvenFill);
    ForEachRing(points, counts, [&](std::span<const FloatPoint> ring) {
        QPolygonF polygon;
        for (FloatPoint p : ring)
            polygon << Map(p);
        path.addPolygon(polygon);
        // addPolygon leaves the ring open; closing it adds the last side to the edge stroke.
        path.closeSubpath();
    });
    FillAndEdge(path);
}

void CMetafileTestPainter::DrawRectangle(const FloatRect& r, bool)
{
    QPainterPath path;
    // The flip puts the second corner above the first; normalized() turns the negative height
    // positive.
    path.addRect(QRectF(Map({r.x0, r.y0}), Map({r.x1, r.y1})).normalized());
    FillAndEdge(path);
}

void CMetafileTestPainter::DrawEllipse(const FloatRect& box, bool)
{
    QPainterPath path;
    path.addEllipse(QRectF(Map({box.x0, box.y0}), Map({box.x1, box.y1})).normalized());
    FillAndEdge(path);
}

void CMetafileTestPainter::DrawText(std::string_view text, FloatPoint anchor, bool)
{
    const CTextAttributes& a = GetTextAttributes();
    QFont font(QString::fromStdString(a.GetFaceName()));
    // The flip makes the y scale negative, hence fabs.
    double pixels = a.GetHeight() * std::fabs(GetTransform().GetScaleY());
    font.setPixelSize(std::max(1, int(std::lround(pixels))));
    painter_.setFont(font);
    painter_.setPen(Color(a.GetColorIndex()));
    QFontMetricsF metrics(font);
    QString s = QString::fromUtf8(text.data(), qsizetype(text.size()));
    QPointF at = Map(anchor);
    double width = metrics.horizontalAdvance(s);
    if (a.GetHorizontalAlignment() == kAlignCentre)
        at.rx() -= width / 2;
    else if (a.GetHorizontalAlignment() == kAlignRight)
        at.rx() -= width;
    // QPainter puts the baseline at the given point, so top alignment moves it down by the ascent
    // and bottom alignment up by the descent.
    if (a.GetVerticalAlignment() == kAlignTop)
        at.ry() += metrics.ascent();
    else if (a.GetVerticalAlignment() == kAlignBottom)
        at.ry() -= metrics.descent();
    painter_.save();
    painter_.translate(at);
    // QPainter turns clockwise for positive degrees; the minus makes positive angles run
    // counterclockwise.
    painter_.rotate(-a.GetAngle());
    painter_.drawText(QPointF(0, 0), s);
    painter_.restore();
}
