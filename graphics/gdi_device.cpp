/*
 * Realises the current attributes as pen, brush and font descriptions and draws device-pixel
 * shapes with them. PrepareContexts makes the device current and fills in the descriptions; the
 * output methods call EnsureCurrent before they read them, then pass ForEachTarget a lambda that
 * selects them into each context and draws. Raster operation and clip region are remembered while
 * the device is not current and applied when it becomes so. Dashes that no pen style covers are
 * produced by a pixel walk whose state runs along the whole polyline.
 */
#include "graphics/gdi_device.h"

#include "platform/text/utf8.h"

#include "graphics/cached_font.h"
#include "graphics/color_table.h"
#include "platform/draw/line_dda.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

CGdiDevice* g_currentDevice = nullptr;
DeviceBuffers g_deviceBuffers;
const PenDescription g_nullPen {PenStyle::Null, 0, 0};
bool g_failNextBufferAllocation = false;

namespace {

constexpr size_t kInitialBufferPoints = 16384;
constexpr size_t kInitialBufferCounts = 2048;
// Pen widths beyond this are taken as this (stored widths can be anything).
constexpr double kMaxPenWidth = 32767;
// Cell height and width closer than this count as equal (no shear to correct).
constexpr double kCellTolerance = 1e-3;
// A logical font holds this many bytes of its face name.
constexpr size_t kMaxLogicalFaceBytes = 31;

int Rounded(double v)
{
    return RoundToDevice(v);
}

PenStyle GdiPenStyleOf(int lineType)
{
    switch (lineType) {
    case 1:
        return PenStyle::Dash;
    case 2:
        return PenStyle::Dot;
    case 3:
        return PenStyle::DashDot;
    case 4:
        return PenStyle::DashDotDot;
    // RealisePen asks only for types that CanUseGdiPenStyle accepts, so of those just type 0, the
    // plain line, ends up here.
    default:
        return PenStyle::InsideFrame;
    }
}

HatchStyle HatchStyleOf(int hatchIndex)
{
    switch (hatchIndex) {
    case 2:
        return HatchStyle::Vertical;
    case 3:
        return HatchStyle::RisingDiagonal;
    case 4:
        return HatchStyle::FallingDiagonal;
    case 5:
        return HatchStyle::Cross;
    case 6:
        return HatchStyle::DiagonalCross;
    // Index 1 and any unknown index give horizontal lines.
    default:
        return HatchStyle::Horizontal;
    }
}

unsigned TextAlignOf(int horizontal, int vertical)
{
    const unsigned h = horizontal == kAlignLeft ? TextAlign::Left
        : horizontal == kAlignCentre            ? TextAlign::Center
                                                : TextAlign::Right;
    // Cap and half alignment also draw from the baseline; RealiseFont works out the shift of the
    // anchor that goes with them.
    const unsigned v = vertical == kAlignBottom ? TextAlign::Bottom
        : vertical == kAlignTop                 ? TextAlign::Top
                                                : TextAlign::Baseline;
    return h | v;
}

} // namespace

CGdiDevice::CGdiDevice() = default;

CGdiDevice::~CGdiDevice()
{
    // Subclasses end their drawing first; a device never leaves itself behind as current.
    if (g_currentDevice == this)
        g_currentDevice = nullptr;
}

void CGdiDevice::AllocateSharedBuffers()
{
    // The exchange clears the flag as it reads it, so one setting makes one call fail.
    if (std::exchange(g_failNextBufferAllocation, false))
        throw std::bad_alloc();
    try {
        g_deviceBuffers.points.reserve(kInitialBufferPoints);
        g_deviceBuffers.devicePoints.reserve(kInitialBufferPoints);
        g_deviceBuffers.counts.reserve(kInitialBufferCounts);
    } catch (...) {
        // If one reservation fails, the room already gained by the others is released too, so the
        // buffers are not left partly reserved.
        FreeSharedBuffers();
        throw;
    }
}

void CGdiDevice::FreeSharedBuffers()
{
    std::vector<FloatPoint>().swap(g_deviceBuffers.points);
    std::vector<QPoint>().swap(g_deviceBuffers.devicePoints);
    std::vector<int>().swap(g_deviceBuffers.counts);
}

void CGdiDevice::MakeCurrent()
{
    // The old device has to end first: ending through ReleaseContexts clears g_currentDevice, and
    // doing it after BeginDrawing could undo the new state when both are the same device.
    if (g_currentDevice)
        g_currentDevice->EndDrawing();
    BeginDrawing();
}

void CGdiDevice::EnsureCurrent()
{
    // Beginning realises the pens and brush anew: output reads them only after this.
    if (!IsCurrent())
        MakeCurrent();
}

void CGdiDevice::EndIfCurrent()
{
    if (IsCurrent())
        EndDrawing();
}

void CGdiDevice::BeginDrawing()
{
}
void CGdiDevice::EndDrawing()
{
}
void CGdiDevice::ClearWorldRect(const FloatRect*)
{
}
void CGdiDevice::ClearRect(const DevicePixelRect*)
{
}

void CGdiDevice::PrepareContexts()
{
    // This must be set first, because ApplyRasterOperation and ApplyClipRegion return at once for
    // a device that is not current. The subclass has to supply its context pointers before
    // calling, or those two have nothing to write to.
    g_currentDevice = this;
    RealiseLinePen(CurrentLine());
    RealiseEdgePen(CurrentEdge());
    RealiseFillBrush(CurrentFill());
    RealiseFont(CurrentText());
    ApplyRasterOperation(GetRasterOperation());
    ApplyClipRegion(clipRegion_);
}

void CGdiDevice::ReleaseContexts()
{
    // Only the pointers are dropped; the contexts are not deleted here. The dash patterns are kept
    // as well, so the next pen realisation can resample them instead of making new ones.
    windowContext_ = nullptr;
    bufferContext_ = nullptr;
    linePen_.reset();
    edgePen_.reset();
    brush_.reset();
    if (g_currentDevice == this)
        g_currentDevice = nullptr;
}

void CGdiDevice::SetDeviceRectBottomUpInt(const DevicePixelRect& r)
{
    Transform().SetDeviceRectInt(r, 1, 1);
    // RealiseFont measures the text cell through WorldToDevice, so a new device rectangle makes
    // the present font size stale.
    SetRealiseTextFlag(true);
}

void CGdiDevice::SetDeviceRectBottomUp(const FloatRect& r)
{
    Transform().SetDeviceRect(r, 1, 1);
    SetRealiseTextFlag(true);
}

int CGdiDevice::SetRasterOperation(int mode)
{
    const int previous = CGraphicsDevice::SetRasterOperation(mode);
    ApplyRasterOperation(mode);
    return previous;
}

void CGdiDevice::ApplyRasterOperation(int mode)
{
    if (!IsCurrent())
        return;
    if (windowContext_)
        windowContext_->SetRop2(mode);
    if (bufferContext_)
        bufferContext_->SetRop2(mode);
}

void CGdiDevice::SetClipRegion(const DevicePixelRect* rect)
{
    if (rect) {
        // The box is kept beside the region so that GetClipBox can return the caller's numbers
        // without asking a context.
        clipBox_ = *rect;
        clipRegion_ = AsGdiRect(*rect);
    } else {
        clipRegion_.reset();
    }
    ApplyClipRegion(clipRegion_);
}

void CGdiDevice::ApplyClipRegion(const std::optional<GdiRect>& region)
{
    if (!IsCurrent())
        return;
    if (windowContext_)
        windowContext_->SelectClipRect(region);
    if (bufferContext_)
        bufferContext_->SelectClipRect(region);
}

DevicePixelRect CGdiDevice::GetClipBox()
{
    // A region that was set answers directly. Otherwise the window context is asked, which needs a
    // current device; with no window context the last known box is returned.
    if (clipRegion_)
        return clipBox_;
    if (!IsCurrent())
        MakeCurrent();
    if (windowContext_) {
        const GdiRect box = windowContext_->GetClipBox();
        clipBox_ = {box.left, box.top, box.right, box.bottom};
    }
    return clipBox_;
}

int CGdiDevice::SetBackgroundColorIndex(int index)
{
    return std::exchange(backgroundColorIndex_, index);
}

int CGdiDevice::WidthUnitInPixels() const
{
    return Rounded(resolution_ * kWidthUnitFactor);
}

ColorRef CGdiDevice::ColorOf(int index) const
{
    return GetColorTable().GetColorValue(index);
}

bool CGdiDevice::CanUseGdiPenStyle(int lineType, int pixelWidth)
{
    if (lineType == 0)
        return true;
    // Broken pen styles serve only lines thinner than 2 pixels. Type 2 at 1 pixel gets the dot
    // pen, while the same type at 3 pixels is left to the dash walk, as is any type outside 0 to
    // 4.
    return lineType >= 1 && lineType <= 4 && pixelWidth < 2;
}

PenDescription CGdiDevice::RealisePen(const CLineAttributes& attributes, bool visible, bool scaleFlag,
    std::unique_ptr<CDashPattern>& dash, bool& ownDash)
{
    const int width = attributes.GetWidth();
    double pixels = width;
    if (attributes.GetWidthMode() == kWidthLength) {
        // In this mode the width is a length, so the resolution turns it into pixels and the
        // fraction is cut off.
        pixels = std::trunc(resolution_ * width);
    } else if (scaleFlag && width != 1) {
        // The factor is a whole number and never shrinks a line. At 600 pixels per inch, 600 / 96
        // = 6.25 becomes 6, so width 2 gives 12 pixels; width 1 does not come here and stays the
        // thinnest line.
        const double factor = std::max(1.0, std::trunc(resolution_ * kWidthScaleFactor));
        pixels = width * factor;
    }
    // The clamp works on the double, because converting a value outside the range of int would be
    // undefined.
    const int pixelWidth = static_cast<int>(std::clamp(pixels, 0.0, kMaxPenWidth));
    const ColorRef color = ColorOf(attributes.GetColorIndex());
    if (!visible) {
        // Clearing the flag also keeps OutputPolyline from walking dashes for an invisible line.
        ownDash = false;
        return {PenStyle::Null, pixelWidth, color};
    }
    if (CanUseGdiPenStyle(attributes.GetType(), pixelWidth)) {
        ownDash = false;
        return {GdiPenStyleOf(attributes.GetType()), pixelWidth, color};
    }
    // The walk draws its dashes and decorations as short strokes, so the pen returned below is an
    // unbroken one.
    ownDash = true;
    if (!dash)
        dash = std::make_unique<CDashPattern>(WidthUnitInPixels());
    if (const CDashPattern* builtIn = attributes.GetLineType())
        dash->Resample(*builtIn);
    return {PenStyle::InsideFrame, pixelWidth, color};
}

void CGdiDevice::RealiseLinePen(const CLineAttributes& attributes)
{
    linePen_ = RealisePen(attributes, true, scaleLineWidths_ != 0, lineDash_, lineOwnDash_);
}

void CGdiDevice::RealiseEdgePen(const CEdgeAttributes& attributes)
{
    edgePen_ = RealisePen(
        attributes, attributes.GetVisible() != 0, scaleEdgeWidths_ != 0, edgeDash_, edgeOwnDash_);
}

void CGdiDevice::RealiseFillBrush(const CFillAttributes& attributes)
{
    const ColorRef color = ColorOf(attributes.GetColorIndex());
    switch (attributes.GetInteriorStyle()) {
    case kInteriorSolid:
        brush_ = BrushDescription {BrushStyle::Solid, color, HatchStyle::Horizontal};
        break;
    case kInteriorHatch:
        brush_ = BrushDescription {BrushStyle::Hatched, color, HatchStyleOf(attributes.GetHatchIndex())};
        break;
    default:
        // Every style other than solid and hatch gets a null brush, which leaves the interior to
        // whatever is already there. The hatch value is only a filler here, as it is for the solid
        // brush.
        brush_ = BrushDescription {BrushStyle::Null, color, HatchStyle::Horizontal};
        break;
    }
}

void CGdiDevice::RealiseFont(const CTextAttributes& attributes)
{
    SetRealiseTextFlag(false);
    const double h = attributes.GetHeight();
    const double w = attributes.GetExpansion() == 1.0f ? h : attributes.GetExpansion() * h;
    // These are the text's up and baseline vectors in world units, one cell long and turned by the
    // text angle. Mapping them to the device shows what the transform does to size, slant and
    // direction.
    FloatPoint up {0, float(h)}, base {float(w), 0};
    if (attributes.GetAngle() != 0) {
        const double a = attributes.GetAngle() * std::numbers::pi / 180;
        up = {float(-h * std::sin(a)), float(h * std::cos(a))};
        base = {float(w * std::cos(a)), float(w * std::sin(a))};
    }
    // Subtracting the mapped origin removes the translation. The y differences are reversed
    // because device y grows downwards, so angles below count anticlockwise as in world space.
    const FloatPoint o = WorldToDevice({0, 0}), u = WorldToDevice(up), b = WorldToDevice(base);
    const double upX = u.x - o.x, upY = o.y - u.y;
    const double baseX = b.x - o.x, baseY = o.y - b.y;
    double cellHeight = std::hypot(upX, upY);
    const double cellWidth = std::hypot(baseX, baseY);
    const double baseline = std::atan2(baseY, baseX);
    const bool sheared = std::abs(cellWidth - cellHeight) > kCellTolerance;
    if (sheared) {
        // With unequal scales the up vector may no longer stand at right angles to the baseline,
        // so the height is measured across the baseline with the sine of the angle between them.
        // Taking pi off keeps that sine positive: a baseline at 170 degrees and an up vector at
        // -100 differ by 270, which becomes 90 with sine 1.
        double s = std::abs(std::atan2(upY, upX) - baseline);
        if (s > std::numbers::pi)
            s -= std::numbers::pi;
        cellHeight *= std::sin(s);
    }
    textCellHeight_ = cellHeight;
    textCellWidth_ = cellWidth;
    // The negated comparisons also turn away NaN. The cell size is already stored at this point,
    // while font_ keeps its earlier value.
    if (!(cellHeight <= kMaxFontHeight) || !(cellWidth <= kMaxFontWidth))
        return;

    const CCachedFont* realised = attributes.GetRealisedFont();
    LogicalFont font;
    // By GDI convention a negative height means the em height and 0 a default size, so a cell of
    // 0.3 pixels, which rounds to 0, asks for -1 instead.
    font.height = -Rounded(cellHeight);
    if (font.height == 0)
        font.height = -1;
    // A width is given only when the cell is not square; otherwise the font keeps its own
    // proportions. An average width of 1000 in an em of 2048 with a cell width of 41 gives 20
    // pixels.
    if (realised && realised->EmHeight() > 0 && sheared)
        font.width = Rounded(double(realised->AvgCharWidth()) / realised->EmHeight() * cellWidth);
    // The unit is a tenth of a degree, so text running straight up has 900. Level text would have
    // 0 and is stored as 1.
    font.escapement = Rounded(baseline * 180 / std::numbers::pi * 10);
    if (font.escapement == 0)
        font.escapement = 1;
    font.weight = attributes.GetWeight();
    font.italic = attributes.GetItalic() != 0;
    font.faceName = std::string(Utf8Prefix(attributes.GetFaceName(), kMaxLogicalFaceBytes));

    double d = 0;
    // The ascent without its internal leading stands for the height of the capitals, as a fraction
    // of the em. With 1854, 434 and 2048 it is 0.693, so level text 20 pixels high is shifted down
    // by 13.9 pixels for cap alignment and 6.9 for half. Without a realised font there is no
    // shift.
    if (realised && realised->EmHeight() > 0)
        d = double(realised->Ascent() - realised->InternalLeading()) / realised->EmHeight();
    if (attributes.GetVerticalAlignment() == kAlignCap) {
        textShiftX_ = -upX * d;
        textShiftY_ = upY * d;
    } else if (attributes.GetVerticalAlignment() == kAlignHalf) {
        textShiftX_ = -upX * d / 2;
        textShiftY_ = upY * d / 2;
    } else {
        textShiftX_ = 0;
        textShiftY_ = 0;
    }
    font_ = font;
}

const PenDescription& CGdiDevice::PenFor(bool useEdge) const
{
    // The result refers to the member itself, so it holds only until the pens are realised or
    // released again.
    const std::optional<PenDescription>& pen = useEdge ? edgePen_ : linePen_;
    return pen ? *pen : g_nullPen;
}

void CGdiDevice::OutputPolyline(std::span<const QPoint> points, bool useEdge)
{
    // Becoming current realises the pens and sets the dash flags, so both flags and pens are read
    // only afterwards.
    EnsureCurrent();
    const bool ownDash = useEdge ? edgeOwnDash_ : lineOwnDash_;
    const CDashPattern* builtIn
        = (useEdge ? static_cast<const CLineAttributes&>(CurrentEdge()) : CurrentLine()).GetLineType();
    // The pen draws the line in one piece when it can show the type by itself, and also for a
    // continuous pattern, where the walk that follows adds only the decorations.
    if (!ownDash || !builtIn || builtIn->IsContinuous()) {
        const PenDescription& pen = PenFor(useEdge);
        ForEachTarget([&](CDeviceContext& dc) {
            dc.SetBackgroundMode(BackgroundMode::Transparent);
            dc.SelectPen(pen);
            dc.Polyline(points);
        });
    }
    if (ownDash)
        OutputDashedPolyline(points, useEdge);
}

void CGdiDevice::OutputPolylines(std::span<const QPoint> points, std::span<const int> counts, bool useEdge)
{
    size_t at = 0;
    for (int count : counts) {
        // A negative count, or one larger than the points left, ends the loop. With 5 points and
        // counts 3 and 4, the first piece is drawn and the second is not. Since at never passes
        // the size, the subtraction cannot wrap.
        if (count < 0 || size_t(count) > points.size() - at)
            break;
        OutputPolyline(points.subspan(at, size_t(count)), useEdge);
        at += size_t(count);
    }
}

// Travels through the untyped pointer of the pixel callback. The step runs on from segment to
// segment, so the pattern does not restart at a vertex; the direction is set anew for each
// segment.
struct CGdiDevice::DashWalkState {
    const CDashPattern* pattern;
    int step = 0;
    QPoint dashStart;
    bool penDown = false;
    double ux = 0;
    double uy = 0;
    CGdiDevice* device;
};

void CGdiDevice::OutputDashedPolyline(std::span<const QPoint> points, bool useEdge)
{
    EnsureCurrent();
    const CDashPattern* pattern = (useEdge ? edgeDash_ : lineDash_).get();
    if (!pattern || pattern->GetStepCount() == 0 || points.size() < 2)
        return;
    const PenDescription& pen = PenFor(useEdge);
    QRect shown;
    // The pen is selected here once for the whole walk, because OutputSegment selects none. The
    // same pass gathers the area that the targets cover.
    ForEachTarget([&](CDeviceContext& dc) {
        dc.SetBackgroundMode(BackgroundMode::Transparent);
        dc.SelectPen(pen);
        shown |= dc.Bounds();
    });
    // Only the pixels near the targets are walked (pen and strokes can reach this far out);
    // the steps of the others are counted, so the pattern keeps its place.
    const int reach = pen.width + pattern->GetDecorationSize() + kDecorationOffset + 2;
    shown.adjust(-reach, -reach, reach, reach);
    const int steps = pattern->GetStepCount();
    DashWalkState walk {pattern, 0, {}, false, 0, 0, this};
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const QPoint from = points[i], to = points[i + 1];
        const double dx = double(to.x()) - from.x(), dy = double(to.y()) - from.y();
        const double length = std::hypot(dx, dy);
        // Repeated points have no direction; zero keeps the division out and gives decorations no
        // length.
        walk.ux = length > 0 ? dx / length : 0;
        walk.uy = length > 0 ? dy / length : 0;
        const std::int64_t count = LinePixelCount(from.x(), from.y(), to.x(), to.y());
        auto [first, last] = LinePixelsNear(
            from.x(), from.y(), to.x(), to.y(), shown.left(), shown.top(), shown.right(), shown.bottom());
        // When no pixel is near the targets, the whole segment counts as skipped.
        if (first >= last)
            first = last = count;
        if (first > 0) {
            // Past the unwalked pixels the pen is where their last step left it.
            walk.step = int((walk.step + first) % steps);
            const bool down
                = !pattern->IsContinuous() && pattern->GetPenDown((walk.step + steps - 1) % steps);
            // Where this dash really began is not known. Starting it at the segment's beginning
            // adds only a stretch among the pixels left out as too far from the targets.
            if (down && !walk.penDown)
                walk.dashStart = from;
            walk.penDown = down;
        }
        WalkLinePixelRange(from.x(), from.y(), to.x(), to.y(), first, last,
            [&](int x, int y) { DashLineDdaCallback(x, y, &walk); });
        // The pixels beyond the walked range use up steps too, or the next segment would begin at
        // the wrong place in the pattern.
        walk.step = int((walk.step + (count - last)) % steps);
        // An open dash is drawn up to the vertex and closed. Carried over, it would be drawn as a
        // straight line from the old segment into the next and cut the corner.
        if (walk.penDown) {
            OutputSegment(walk.dashStart, to);
            walk.penDown = false;
        }
    }
}

void CGdiDevice::DashLineDdaCallback(int x, int y, void* data)
{
    DashWalkState& walk = *static_cast<DashWalkState*>(data);
    const CDashPattern& pattern = *walk.pattern;
    const int i = walk.step;
    const QPoint here(x, y);
    if (!pattern.IsContinuous()) {
        // Strokes are drawn only when the pen goes up, not pixel by pixel. For the steps down,
        // down, down, up, the first pixel is noted and the fourth draws one segment between the
        // two.
        if (!walk.penDown && pattern.GetPenDown(i)) {
            walk.penDown = true;
            walk.dashStart = here;
        } else if (walk.penDown && !pattern.GetPenDown(i)) {
            walk.device->OutputSegment(walk.dashStart, here);
            walk.penDown = false;
        }
    }
    const int decoration = pattern.GetDecoration(i);
    if (decoration != kDecorationNone) {
        // The offset is the direction turned by a right angle. On a line running right, size 4
        // gives strokes of 5 pixels: from (10, 20) the right one ends at (10, 25) and the left one
        // at (10, 15), since y grows downwards. The across decoration draws both.
        const double d = pattern.GetDecorationSize() + kDecorationOffset;
        const int ox = Rounded(d * walk.uy), oy = Rounded(d * walk.ux);
        if (decoration == kDecorationAcross || decoration == kDecorationRight)
            walk.device->OutputSegment(here, QPoint(x - ox, y + oy));
        if (decoration == kDecorationAcross || decoration == kDecorationLeft)
            walk.device->OutputSegment(here, QPoint(x + ox, y - oy));
    }
    // The remainder needs at least one step; OutputDashedPolyline returns early for an empty
    // pattern.
    walk.step = (i + 1) % pattern.GetStepCount();
}

void CGdiDevice::OutputSegment(QPoint from, QPoint to)
{
    // Uses the pen already selected in the context, so the caller has to select it beforehand.
    ForEachTarget([&](CDeviceContext& dc) {
        dc.MoveTo(from);
        dc.LineTo(to);
    });
}

void CGdiDevice::SelectAreaBackground(CDeviceContext& dc)
{
    const CFillAttributes& fill = CurrentFill();
    const int style = fill.GetInteriorStyle();
    // Only hatch and pattern fills have gaps that a background can show through; for other styles
    // the context's background settings stay as they are.
    if (style != kInteriorHatch && style != kInteriorPattern)
        return;
    dc.SetBackgroundMode(fill.GetOpaque() == 1 ? BackgroundMode::Opaque : BackgroundMode::Transparent);
    dc.SetBackgroundColor(ColorOf(fill.GetBackgroundColorIndex()));
}

void CGdiDevice::OutputPolygon(std::span<const QPoint> points, bool withOutline)
{
    EnsureCurrent();
    const PenDescription& pen = withOutline ? PenFor(true) : g_nullPen;
    // A missing brush counts as a null one, so the interior stays unpainted.
    const BrushDescription brush
        = brush_.value_or(BrushDescription {BrushStyle::Null, 0, HatchStyle::Horizontal});
    ForEachTarget([&](CDeviceContext& dc) {
        SelectAreaBackground(dc);
        dc.SelectPen(pen);
        dc.SelectBrush(brush);
        dc.Polygon(points);
    });
}

void CGdiDevice::OutputPolygonSet(
    std::span<const QPoint> points, std::span<const int> counts, bool withOutline)
{
    EnsureCurrent();
    if (counts.size() == 1) {
        // The count is held between 0 and the points present: -3 draws none, and 900 with 500
        // points draws 500.
        OutputPolygon(points.first(std::min(points.size(), size_t(std::max(0, counts[0])))), withOutline);
        return;
    }
    const PenDescription& pen = withOutline ? PenFor(true) : g_nullPen;
    const BrushDescription brush
        = brush_.value_or(BrushDescription {BrushStyle::Null, 0, HatchStyle::Horizontal});
    ForEachTarget([&](CDeviceContext& dc) {
        SelectAreaBackground(dc);
        dc.SelectPen(pen);
        dc.SelectBrush(brush);
        dc.PolyPolygon(points, counts);
    });
}

void CGdiDevice::OutputRectangle(const DevicePixelRect& r, const DevicePixelRect* deviceClip)
{
    OutputBoxShape(r, deviceClip, false);
}

void CGdiDevice::OutputEllipse(const DevicePixelRect& r, const DevicePixelRect* deviceClip)
{
    OutputBoxShape(r, deviceClip, true);
}

void CGdiDevice::OutputBoxShape(const DevicePixelRect& r, const DevicePixelRect* deviceClip, bool ellipse)
{
    EnsureCurrent();
    // Both corners belong to the rectangle, so x from 5 to 6 is 2 pixels wide. Shapes of one or
    // two pixels in either direction are filled directly. The difference is taken in 64 bits
    // because corners far apart would overflow int.
    if (std::abs(std::int64_t(r.x1) - r.x0) + 1 <= 2 || std::abs(std::int64_t(r.y1) - r.y0) + 1 <= 2) {
        FillPixels(r);
        return;
    }
    const PenDescription& pen = PenFor(true);
    const BrushDescription brush
        = brush_.value_or(BrushDescription {BrushStyle::Null, 0, HatchStyle::Horizontal});
    const int style = CurrentFill().GetInteriorStyle();
    ForEachTarget([&](CDeviceContext& dc) {
        if (deviceClip)
            dc.IntersectClipRect(AsGdiRect(*deviceClip));
        if (style == kInteriorHatch || style == kInteriorPattern)
            SelectAreaBackground(dc);
        else
            dc.SetBackgroundMode(BackgroundMode::Transparent);
        dc.SelectPen(pen);
        dc.SelectBrush(brush);
        if (ellipse)
            dc.Ellipse(AsGdiRect(r));
        else
            dc.Rectangle(AsGdiRect(r));
        // The intersection stays in force in the context, so the device's own region is selected
        // again to undo it for later drawing; an empty region stands for no device clip.
        if (deviceClip)
            dc.SelectClipRect(clipRegion_);
    });
}

void CGdiDevice::FillPixels(const DevicePixelRect& r)
{
    EnsureCurrent();
    const CEdgeAttributes& edge = CurrentEdge();
    const CFillAttributes& fill = CurrentFill();
    // A hollow shape without a visible edge shows nothing, however small.
    if (!edge.GetVisible() && fill.GetInteriorStyle() == kInteriorHollow)
        return;
    // A visible edge decides the colour, since a shape this small has no room for an interior
    // beside its outline.
    const ColorRef color = ColorOf(edge.GetVisible() ? edge.GetColorIndex() : fill.GetColorIndex());
    // The corners may come in either order, as a mirrored transform gives them. For x from 5 to 6
    // the box below runs from 5 to 8, and its fill covers pixels 5 and 6.
    const int x0 = std::min(r.x0, r.x1), x1 = std::max(r.x0, r.x1);
    const int y0 = std::min(r.y0, r.y1), y1 = std::max(r.y0, r.y1);
    // A box without a pen fills up to one pixel short of its right and bottom edges; drawn so
    // the pixels take the current raster operation, and a highlight drawn twice goes again.
    const GdiRect box {x0, y0, x1 + 2, y1 + 2};
    ForEachTarget([&](CDeviceContext& dc) {
        dc.SelectPen(g_nullPen);
        dc.SelectBrush({BrushStyle::Solid, color, HatchStyle::Horizontal});
        dc.Rectangle(box);
    });
}

void CGdiDevice::OutputText(std::string_view text, DevicePoint point, const DevicePixelRect* deviceClip)
{
    EnsureCurrent();
    const CTextAttributes& attributes = CurrentText();
    const unsigned align
        = TextAlignOf(attributes.GetHorizontalAlignment(), attributes.GetVerticalAlignment());
    const ColorRef color = ColorOf(attributes.GetColorIndex());
    const ColorRef background = ColorOf(attributes.GetBackgroundColorIndex());
    const BackgroundMode mode
        = attributes.GetOpaque() == 1 ? BackgroundMode::Opaque : BackgroundMode::Transparent;
    // font_ stays empty until RealiseFont has met a cell size within its limits; until then a
    // default font is used.
    const LogicalFont font = font_.value_or(LogicalFont {});
    ForEachTarget([&](CDeviceContext& dc) {
        if (deviceClip)
            dc.IntersectClipRect(AsGdiRect(*deviceClip));
        dc.SetTextColor(color);
        dc.SetTextAlign(align);
        dc.SetBackgroundMode(mode);
        dc.SetBackgroundColor(background);
        dc.SelectFont(font);
        dc.TextOut(QPoint(point.x, point.y), text);
        // Takes back the narrowed clip, as OutputBoxShape does, so it does not carry over to the
        // next primitive.
        if (deviceClip)
            dc.SelectClipRect(clipRegion_);
    });
}
