// A small raster device for the import tests: draws a picture's primitives with QPainter into
// an image, so that an imported picture can be compared with another renderer's image of the
// same file. Solid and hollow fills, visible edges, pixel-wide lines and plain text.
#pragma once

#include "graphics/graphics_device.h"

#include <QImage>
#include <QPainter>

class CGraphicObject;

class CMetafileTestPainter : public CGraphicsDevice {
public:
    // The picture's rectangle (y up) fills the image.
    CMetafileTestPainter(QImage& image, const FloatRect& picture);

    void Draw(CGraphicObject& object);

    void DrawPolyline(std::span<const FloatPoint> points, bool clip) override;
    void DrawPolygon(std::span<const FloatPoint> ring, bool clip) override;
    void DrawPolygonSet(std::span<const FloatPoint> points, std::span<const int> counts, bool clip) override;
    void DrawRectangle(const FloatRect& r, bool clip) override;
    void DrawEllipse(const FloatRect& box, bool clip) override;
    void DrawText(std::string_view text, FloatPoint anchor, bool clip) override;

private:
    QColor Color(int index) const;
    QPointF Map(FloatPoint p) const;
    void FillAndEdge(const QPainterPath& path);

    QPainter painter_;
};
