// The world-coordinate drawing operations of CGdiDevice: transform, clip when asked, choose
// between drawing a shape directly and its fallback (a polygon for rectangles and ellipses,
// glyph outlines for text), and hand the pixels to the output stage. Points pass through the
// shared buffers, which grow when clipping adds points.
#include "graphics/gdi_device.h"

#include "graphics/clipping.h"
#include "graphics/symbol_definition.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// The number of points that counts describe, limited to what points holds; counts after the
// first one that does not fit are dropped.
std::span<const int> FittingCounts(
    std::span<const FloatPoint> points, std::span<const int> counts, size_t& total)
{
    // total never exceeds points.size(), so the subtraction below cannot wrap. With 10 points and
    // counts 4, 5, 3 the loop stops at the 3, since one point is left, and returns the first two
    // counts with total 9.
    total = 0;
    size_t n = 0;
    for (; n < counts.size(); ++n) {
        if (counts[n] < 0 || size_t(counts[n]) > points.size() - total)
            break;
        total += size_t(counts[n]);
    }
    return counts.first(n);
}

// Meaningful only for normalised rectangles that overlap; others would give x0 beyond x1.
// DeviceClipFor tests Meets first.
FloatRect Intersection(const FloatRect& a, const FloatRect& b)
{
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

} // namespace

// The result views the shared devicePoints buffer, so the next conversion overwrites it. Output
// one set of pixels before converting another.
std::span<const QPoint> CGdiDevice::ToDevicePoints(std::span<const FloatPoint> points)
{
    std::vector<QPoint>& out = g_deviceBuffers.devicePoints;
    out.resize(points.size());
    const CDeviceTransform& t = GetTransform();
    for (size_t i = 0; i < points.size(); ++i) {
        const DevicePoint p = t.TransformToInt(points[i]);
        out[i] = QPoint(p.x, p.y);
    }
    return out;
}

void CGdiDevice::DrawPolyline(std::span<const FloatPoint> points, bool clip)
{
    if (points.size() < 2)
        return;
    DrawPolylineClipped(points, false, clip);
}

void CGdiDevice::DrawPolylines(std::span<const FloatPoint> points, std::span<const int> counts, bool clip)
{
    DrawPolylinesClipped(points, counts, false, clip);
}

// Shared by plain polylines and shape outlines; useEdge is passed through to the output stage to
// tell them apart.
void CGdiDevice::DrawPolylineClipped(std::span<const FloatPoint> points, bool useEdge, bool clip)
{
    if (!clip) {
        OutputPolyline(ToDevicePoints(points), useEdge);
        return;
    }
    DeviceBuffers& b = g_deviceBuffers;
    // Clipping can cut one line into several pieces, which land in b.points with one length each
    // in b.counts. No pieces means nothing is left to draw.
    ClipPolyline(GetClipRect().Normalised(), points, b.points, b.counts);
    if (b.counts.empty())
        return;
    const std::span<const QPoint> pixels = ToDevicePoints(b.points);
    if (b.counts.size() == 1)
        OutputPolyline(pixels, useEdge);
    else
        OutputPolylines(pixels, b.counts, useEdge);
}

void CGdiDevice::DrawPolylinesClipped(
    std::span<const FloatPoint> points, std::span<const int> counts, bool useEdge, bool clip)
{
    size_t total = 0;
    // Counts are trimmed before either branch, so the clipper and the output stage see only counts
    // that the points can satisfy.
    counts = FittingCounts(points, counts, total);
    if (counts.empty())
        return;
    DeviceBuffers& b = g_deviceBuffers;
    if (!clip) {
        OutputPolylines(ToDevicePoints(points.first(total)), counts, useEdge);
        return;
    }
    ClipPolylines(GetClipRect().Normalised(), points.first(total), counts, b.points, b.counts);
    if (b.counts.empty())
        return;
    OutputPolylines(ToDevicePoints(b.points), b.counts, useEdge);
}

// The outline paths pass the ring on as a polyline without adding a closing point, so a caller
// should repeat the first point at the end, as DrawRectangle does.
void CGdiDevice::DrawPolygon(std::span<const FloatPoint> ring, bool clip)
{
    if (ring.size() < 3)
        return;
    const CEdgeAttributes& edge = CurrentEdge();
    const bool edgeVisible = edge.GetVisible() != 0;
    // A hollow interior with a visible edge needs no fill, so only the outline is drawn. A hollow
    // polygon without an edge still goes on to the polygon output.
    if (CurrentFill().GetInteriorStyle() == kInteriorHollow && edgeVisible) {
        DrawPolylineClipped(ring, true, clip);
        return;
    }
    if (!clip) {
        const std::span<const QPoint> pixels = ToDevicePoints(ring);
        // The polygon call draws the edge too, except for an edge that the device dashes itself;
        // that one follows as a separate polyline over the same pixels.
        OutputPolygon(pixels, edgeVisible && !IsEdgeOwnDashed());
        if (edgeVisible && IsEdgeOwnDashed())
            OutputPolyline(pixels, true);
        return;
    }
    DeviceBuffers& b = g_deviceBuffers;
    ClipPolygon(GetClipRect().Normalised(), ring, b.points);
    // The clipped ring is closed again by repeating its first point.
    if (b.points.size() > 2)
        b.points.push_back(b.points.front());
    // With fewer than two points left, the outline is skipped along with the fill.
    if (b.points.size() < 2)
        return;
    // The fill must be output before the outline is clipped, because DrawPolylineClipped refills
    // b.points and the device points that this call reads.
    OutputPolygon(ToDevicePoints(b.points), false);
    // The outline follows the ring itself, so none runs along the clip rectangle.
    if (edgeVisible)
        DrawPolylineClipped(ring, true, clip);
}

// Follows the same cases as DrawPolygon, but hands all rings to the output stage in one call
// instead of one call per ring.
void CGdiDevice::DrawPolygonSet(std::span<const FloatPoint> points, std::span<const int> counts, bool clip)
{
    size_t total = 0;
    counts = FittingCounts(points, counts, total);
    if (counts.empty())
        return;
    points = points.first(total);
    const bool edgeVisible = CurrentEdge().GetVisible() != 0;
    if (CurrentFill().GetInteriorStyle() == kInteriorHollow && edgeVisible) {
        DrawPolylinesClipped(points, counts, true, clip);
        return;
    }
    if (!clip) {
        const std::span<const QPoint> pixels = ToDevicePoints(points);
        OutputPolygonSet(pixels, counts, edgeVisible && !IsEdgeOwnDashed());
        if (edgeVisible && IsEdgeOwnDashed())
            OutputPolylines(pixels, counts, true);
        return;
    }
    DeviceBuffers& b = g_deviceBuffers;
    ClipPolygons(GetClipRect().Normalised(), points, counts, b.points, b.counts);
    // Unlike in DrawPolygon, an empty fill does not end the work here: the outlines are still
    // clipped and drawn on their own.
    if (!b.counts.empty())
        OutputPolygonSet(ToDevicePoints(b.points), b.counts, false);
    if (edgeVisible)
        DrawPolylinesClipped(points, counts, true, clip);
}

// Takes device coordinates. A visible edge that the device dashes itself forces the polygon route,
// where the outline is a separate polyline. Width and height must be strictly below the limit; a
// NaN extent fails the comparison and also goes to the polygon.
bool CGdiDevice::CanUseGdiRectangle(const FloatRect& d) const
{
    if (GetEdgeAttributes().GetVisible() && IsEdgeOwnDashed())
        return false;
    return d.x1 - d.x0 < kMaxGdiShapeSize && d.y1 - d.y0 < kMaxGdiShapeSize;
}

bool CGdiDevice::CanUseGdiEllipse(const FloatRect& d) const
{
    // The box must lie strictly inside the signed 16-bit range: x1 = 32766 passes this test, while
    // 32767 goes to the polygon.
    if (d.x0 <= -32768 || d.y0 <= -32768 || d.x1 >= 32767 || d.y1 >= 32767)
        return false;
    return CanUseGdiRectangle(d);
}

bool CGdiDevice::CanUseGdiText(double cellHeight, double cellWidth, const FloatRect& d) const
{
    // The comparisons are negated so that a NaN cell size is refused as well as one that is too
    // large.
    if (!(cellHeight <= kMaxFontHeight) || !(cellWidth <= kMaxFontWidth))
        return false;
    constexpr float kLimit = 24567;
    return d.x0 >= -kLimit && d.y0 >= -kLimit && d.x1 <= kLimit && d.y1 <= kLimit;
}

// An empty result tells the callers to draw without a device clip, either because none was asked
// for or because the shape lies wholly inside the clip rectangle.
std::optional<DevicePixelRect> CGdiDevice::DeviceClipFor(const FloatRect& r, bool clip) const
{
    if (!clip)
        return std::nullopt;
    const FloatRect box = GetClipRect().Normalised();
    const FloatRect shape = r.Normalised();
    if (box.Holds(shape))
        return std::nullopt;
    // With a clip of 0 to 100 on both axes, a shape spanning 80 to 120 by 10 to 20 gives 80 to 100
    // by 10 to 20. A shape that misses the clip gets the whole clip rectangle, as the intersection
    // would be inside out.
    return GetTransform().TransformRectToInt(shape.Meets(box) ? Intersection(shape, box) : box);
}

void CGdiDevice::DrawRectangle(const FloatRect& r, bool clip)
{
    const FloatRect d = GetTransform().TransformRect(r);
    if (!CanUseGdiRectangle(d)) {
        const FloatRect n = r.Normalised();
        // The fifth point repeats the first, so the outline drawn from this ring has all four
        // sides.
        const FloatPoint ring[5] = {{n.x0, n.y0}, {n.x1, n.y0}, {n.x1, n.y1}, {n.x0, n.y1}, {n.x0, n.y0}};
        DrawPolygon(ring, clip);
        return;
    }
    const DevicePixelRect pixels {
        RoundToDevice(d.x0), RoundToDevice(d.y0), RoundToDevice(d.x1), RoundToDevice(d.y1)};
    const std::optional<DevicePixelRect> deviceClip = DeviceClipFor(r, clip);
    // The pointer refers to the local optional, so it is valid only during the call; null means
    // unclipped.
    OutputRectangle(pixels, deviceClip ? &*deviceClip : nullptr);
}

void CGdiDevice::DrawEllipse(const FloatRect& box, bool clip)
{
    const FloatRect d = GetTransform().TransformRect(box);
    // The choice is made on the device box, but the fallback receives the world box because it
    // transforms and clips its own points.
    if (!CanUseGdiEllipse(d)) {
        DrawEllipseAsPolygon(box, clip);
        return;
    }
    const DevicePixelRect pixels {
        RoundToDevice(d.x0), RoundToDevice(d.y0), RoundToDevice(d.x1), RoundToDevice(d.y1)};
    const std::optional<DevicePixelRect> deviceClip = DeviceClipFor(box, clip);
    OutputEllipse(pixels, deviceClip ? &*deviceClip : nullptr);
}

void CGdiDevice::DrawText(std::string_view text, FloatPoint anchor, bool clip)
{
    // The font must be realised before DrawTextAt, which reads the cell size and the text shift.
    if (NeedsTextRealisation())
        RealiseFont(CurrentText());
    const FloatPoint device = WorldToDevice(anchor);
    DrawTextAt(text, anchor, QPointF(RoundToDevice(device.x), RoundToDevice(device.y)), clip);
}

void CGdiDevice::DrawDeviceText(std::string_view text, DevicePoint point)
{
    if (NeedsTextRealisation())
        RealiseFont(CurrentText());
    // The text box is measured in world coordinates, so the pixel position is mapped back for it,
    // while the given pixel itself stays the drawing anchor. This entry point always clips.
    DrawTextAt(text, GetTransform().InverseTransformIntPoint(point), QPointF(point.x, point.y), true);
}

void CGdiDevice::DrawTextAt(std::string_view text, FloatPoint worldAnchor, QPointF deviceAnchor, bool clip)
{
    const std::array<FloatPoint, 4> corners = CurrentText().GetTextBox(text, worldAnchor);
    // The box starts as corner 0 and grows over all four corners, giving an upright rectangle
    // around text at any angle.
    FloatRect box {corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const FloatPoint& c : corners)
        box = UnionRect(box, {c.x, c.y, c.x, c.y});
    const FloatRect deviceBox = GetTransform().TransformRect(box);
    // The test needs the realised cell size as well as the device box. Outline text is placed by
    // the four corners, so the device anchor is not used on that route.
    if (!CanUseGdiText(GetTextCellHeight(), GetTextCellWidth(), deviceBox)) {
        DrawOutlineText(text, corners, clip);
        return;
    }
    const QPointF shift = GetTextShift();
    // The shift is added before rounding, so its fraction counts towards the final pixel.
    const DevicePoint anchor {
        RoundToDevice(deviceAnchor.x() + shift.x()), RoundToDevice(deviceAnchor.y() + shift.y())};
    std::optional<DevicePixelRect> deviceClip;
    // Text wholly inside the clip rectangle is drawn without a device clip. Otherwise the entire
    // clip rectangle is used, not its overlap with the text as in DeviceClipFor.
    if (clip && !GetClipRect().Normalised().Holds(box))
        deviceClip = GetTransform().TransformRectToInt(GetClipRect());
    OutputText(text, anchor, deviceClip ? &*deviceClip : nullptr);
}

// Draws the definition, laid out in a unit square, by temporarily mapping that square onto a pixel
// box centred on position.
void CGdiDevice::DrawSymbol(CSymbolDefinition& symbol, FloatPoint position, float scaleX, float scaleY,
    CAttributeOverrides* overrides, bool clip)
{
    // These are copies, because the device's own transform and clip rectangle are replaced below.
    const CDeviceTransform saved = GetTransform();
    const FloatRect savedClip = GetClipRect();
    const DevicePoint centre = saved.TransformToInt(position);
    // Half the size in pixels: scaleX 4 at 10 pixels per unit gives hx 20 and a box 40 wide. The
    // absolute value keeps the box upright for negative scales.
    const int hx = RoundToDevice(std::abs(scaleX / 2.0 * saved.GetScaleX()));
    const int hy = RoundToDevice(std::abs(scaleY / 2.0 * saved.GetScaleY()));
    // A symbol smaller than a pixel has no box to map its unit square onto.
    if (hx == 0 || hy == 0)
        return;
    CDeviceTransform& t = Transform();
    t.SetWorldRectValues(0, 0, 1, 1, 1, 0);
    t.SetDeviceRectInt({centre.x - hx, centre.y - hy, centre.x + hx, centre.y + hy}, 1, 1);
    // The clip rectangle goes to pixels through the outer mapping and back through the new one, so
    // it covers the same device area in symbol coordinates.
    const FloatRect deviceClip = saved.TransformRect(savedClip);
    const FloatPoint a = t.InverseTransformPoint({deviceClip.x0, deviceClip.y0});
    const FloatPoint b = t.InverseTransformPoint({deviceClip.x1, deviceClip.y1});
    // An axis that runs the other way swaps the corners, so they are put in order again.
    SetClipRect(FloatRect {a.x, a.y, b.x, b.y}.Normalised());
    // Fonts realised for the outer mapping do not suit the new one, so the next text must realise
    // again; the same applies after the restore.
    SetRealiseTextFlag(true);
    // The outer mapping comes back even when drawing the definition throws.
    struct Restore {
        // restore is declared after saved and savedClip and so is destroyed before them, which
        // keeps these references valid.
        CGdiDevice& device;
        const CDeviceTransform& transform;
        const FloatRect& clip;
        ~Restore()
        {
            device.Transform() = transform;
            device.SetRealiseTextFlag(true);
            device.SetClipRect(clip);
        }
    } restore {*this, saved, savedClip};
    symbol.Draw(*this, overrides, clip);
}

// The points are already pixels, so there is no transform or clip. It refills the same buffer as
// ToDevicePoints.
void CGdiDevice::DrawDevicePolyline(std::span<const DevicePoint> points)
{
    std::vector<QPoint>& pixels = g_deviceBuffers.devicePoints;
    pixels.resize(points.size());
    std::transform(
        points.begin(), points.end(), pixels.begin(), [](DevicePoint p) { return QPoint(p.x, p.y); });
    OutputPolyline(pixels, false);
}

// Skips the size test and the polygon fallback of DrawRectangle, so the caller must keep the
// rectangle within what the output stage can draw.
void CGdiDevice::DrawDeviceRectangle(const DevicePixelRect& r)
{
    OutputRectangle(r, nullptr);
}

void CGdiDevice::DrawDeviceEllipse(const DevicePixelRect& r)
{
    OutputEllipse(r, nullptr);
}
