/*
 * Keeps the current attributes, clip rectangle and world-to-device mapping for a concrete device,
 * whose output operations are empty here. The line, edge and fill setters pass on only real
 * changes, while text changes just raise a flag for the next text output. Outline text and
 * polygonal ellipses are built on top: they compute points and hand them to the virtual polygon
 * operations, so a device that draws polygons gets both.
 */
#include "graphics/graphics_device.h"

#include "graphics/color_table.h"
#include "graphics/font_registry.h"
#include "graphics/plane_geometry.h"
#include "graphics/point_arrays.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

CGraphicsDevice::CGraphicsDevice()
    : colorTable_(g_colorTable.get())
{
}

CGraphicsDevice::~CGraphicsDevice()
{
    ReleaseScreenFont();
}

void CGraphicsDevice::SetDeviceRectInt(const DevicePixelRect& r)
{
    transform_.SetDeviceRectInt(r, 1, 0);
    realiseText_ = true;
}

void CGraphicsDevice::SetDeviceRect(const FloatRect& r)
{
    transform_.SetDeviceRect(r, 1, 0);
    realiseText_ = true;
}

void CGraphicsDevice::BeginGroup(std::string_view, std::string_view)
{
}
void CGraphicsDevice::EndGroup()
{
}
void CGraphicsDevice::WriteApplicationData(int, std::span<const uint8_t>)
{
}
void CGraphicsDevice::DrawPolyline(std::span<const FloatPoint>, bool)
{
}
void CGraphicsDevice::DrawPolylines(std::span<const FloatPoint>, std::span<const int>, bool)
{
}
void CGraphicsDevice::DrawPolygon(std::span<const FloatPoint>, bool)
{
}
void CGraphicsDevice::DrawPolygonSet(std::span<const FloatPoint>, std::span<const int>, bool)
{
}
void CGraphicsDevice::DrawRectangle(const FloatRect&, bool)
{
}
void CGraphicsDevice::DrawEllipse(const FloatRect&, bool)
{
}
void CGraphicsDevice::DrawText(std::string_view, FloatPoint, bool)
{
}
void CGraphicsDevice::DrawSymbol(CSymbolDefinition&, FloatPoint, float, float, CAttributeOverrides*, bool)
{
}
void CGraphicsDevice::RealiseLineAttributes(const CLineAttributes&)
{
}
void CGraphicsDevice::RealiseEdgeAttributes(const CEdgeAttributes&)
{
}
void CGraphicsDevice::RealiseFillAttributes(const CFillAttributes&)
{
}
void CGraphicsDevice::RealiseTextAttributes(const CTextAttributes&)
{
}

int CGraphicsDevice::SetRasterOperation(int mode)
{
    int previous = rasterOperation_;
    rasterOperation_ = mode;
    return previous;
}

int CGraphicsDevice::WidthUnitInPixels() const
{
    return 1;
}

void CGraphicsDevice::SetWorldRect(const FloatRect& r, bool alsoClip)
{
    transform_.SetWorldRect(r, 1, 0);
    realiseText_ = true;
    // Without alsoClip the earlier clip rectangle stays in force, even if it no longer matches the
    // new world rectangle.
    if (alsoClip)
        clipRect_ = r;
}

void CGraphicsDevice::SetLineAttributes(const CLineAttributes& attributes)
{
    if (line_.IsEqual(attributes))
        return;
    // Stored before realising, so an override that reads the current attributes already sees the
    // new ones.
    line_.CopyFrom(attributes);
    RealiseLineAttributes(attributes);
}

void CGraphicsDevice::SetEdgeAttributes(const CEdgeAttributes& attributes)
{
    if (edge_.IsEqual(attributes))
        return;
    edge_.CopyFrom(attributes);
    RealiseEdgeAttributes(attributes);
}

void CGraphicsDevice::SetFillAttributes(const CFillAttributes& attributes)
{
    if (fill_.IsEqual(attributes))
        return;
    fill_.CopyFrom(attributes);
    RealiseFillAttributes(attributes);
}

void CGraphicsDevice::SetTextAttributes(const CTextAttributes& attributes)
{
    if (text_.IsEqual(attributes))
        return;
    text_.CopyFrom(attributes);
    // RealiseTextAttributes is not called here; several changes before the next text output merely
    // leave the flag set.
    realiseText_ = true;
}

const CColorTable& CGraphicsDevice::GetColorTable() const
{
    return colorTable_ ? *colorTable_ : CColorTable::Defaults();
}

void CGraphicsDevice::DrawOutlineText(
    std::string_view text, const std::array<FloatPoint, 4>& corners, bool clip)
{
    // Glyphs are painted as polygons, which use the fill and edge attributes, so the caller's own
    // are set aside and put back at the end.
    const CFillAttributes savedFill(fill_);
    const CEdgeAttributes savedEdge(edge_);
    try {
        fill_.SetInteriorStyle(kInteriorSolid);
        fill_.SetHitTestFill(1);
        edge_.SetType(0);
        edge_.SetWidth(0);
        edge_.SetVisible(1);
        // These changes bypass the comparing setters, so the device has to be told explicitly.
        // Edge and fill share one colour, which keeps the outline from standing out against the
        // interior.
        auto paintWith = [&](int colorIndex) {
            fill_.SetColorIndex(colorIndex);
            edge_.SetColorIndex(colorIndex);
            RealiseFillAttributes(fill_);
            RealiseEdgeAttributes(edge_);
        };
        // The background goes first so that the glyphs land on top of it. The ring repeats corner
        // 0 as its fifth point to close itself.
        if (text_.GetOpaque() == 1) {
            paintWith(text_.GetBackgroundColorIndex());
            const FloatPoint ring[5] = {corners[0], corners[1], corners[2], corners[3], corners[0]};
            DrawPolygon(ring, clip);
        }
        paintWith(text_.GetColorIndex());
        if (text_.GetAngle() == 0)
            DrawOutlineTextHorizontal(text, corners, clip);
        else
            DrawOutlineTextRotated(text, corners, clip);
    } catch (...) {
        // The rest of the text is simply missing.
    }
    // Placed after the catch so that the attributes come back on failure too. Realising them again
    // is needed because the device was last given the text colour.
    fill_.CopyFrom(savedFill);
    edge_.CopyFrom(savedEdge);
    RealiseFillAttributes(fill_);
    RealiseEdgeAttributes(edge_);
}

void CGraphicsDevice::DrawOutlineTextHorizontal(
    std::string_view text, const std::array<FloatPoint, 4>& corners, bool clip)
{
    try {
        DrawOutlineGlyphs(text, corners[0], 0, false, clip);
    } catch (...) {
    }
}

void CGraphicsDevice::DrawOutlineTextRotated(
    std::string_view text, const std::array<FloatPoint, 4>& corners, bool clip)
{
    try {
        // The angle is kept in degrees: 90 becomes about 1.571 radians.
        DrawOutlineGlyphs(text, corners[0], text_.GetAngle() * std::numbers::pi / 180, true, clip);
    } catch (...) {
    }
}

void CGraphicsDevice::DrawOutlineGlyphs(
    std::string_view text, FloatPoint corner, double radians, bool rotate, bool clip)
{
    VerticalMetrics metrics;
    text_.GetScaledVerticalMetrics(metrics);
    const double c = rotate ? std::cos(radians) : 1, s = rotate ? std::sin(radians) : 0;
    double penX = corner.x, penY = corner.y;
    std::vector<FloatPoint> points;
    std::vector<int> counts;
    bool first = true;
    for (char32_t ch : DecodeUtf8(text)) {
        float a, b, cw;
        text_.GetCharMetrics(ch, a, b, cw);
        if (first) {
            // A negative A width moves the pen right, so the ink starts at the box edge.
            double lead = std::min(0.0, double(a));
            // Moves the pen from the box corner to the baseline, by the lead along the text and by
            // the descent across it. With corner (10, 20), a = -3 and descent 2, unrotated text
            // starts at (13, 22), and text at 90 degrees at (8, 23). A positive a gives a lead of
            // 0.
            penX += -lead * c - metrics.descent * s;
            penY += -lead * s + metrics.descent * c;
            first = false;
        }
        // The counts are checked before the outline is fetched. A glyph that is skipped or has no
        // outline, such as a space, still advances the pen below, so the rest keeps its place.
        int pointCount = text_.GetGlyphPointCount(ch), contourCount = text_.GetGlyphContourCount(ch);
        if (pointCount <= kMaxOutlinePoints && contourCount <= kMaxOutlineContours
            && text_.GetGlyphOutline(ch, points, counts) > 0) {
            // Turned about the origin while still in glyph coordinates; after the offset, the
            // rotation would also swing the glyph's position around the world origin.
            if (rotate)
                RotatePoints(std::span<FloatPoint>(points), radians);
            OffsetPoints(points, penX, penY);
            DrawPolygonSet(points, counts, clip);
        }
        // The advance is the sum of all three widths: a = -1, b = 10 and cw = 1 move the pen by 10
        // along the baseline.
        double advance = double(a) + b + cw;
        penX += advance * c;
        penY += advance * s;
    }
}

void CGraphicsDevice::DrawEllipseAsPolygon(const FloatRect& box, bool clip)
{
    try {
        std::vector<FloatPoint> ring;
        // 256 is the number of segments; the closing point makes 257. A false result draws
        // nothing.
        if (EllipseToPolyline(box, 256, ring))
            DrawPolygon(ring, clip);
    } catch (...) {
        // The ellipse is simply missing.
    }
}
