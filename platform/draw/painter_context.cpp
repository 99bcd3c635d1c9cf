/*
 * Draws shapes, text and pixels through one QPainter that stays open on the target for the
 * object's life. A drawing call runs Prepare, which turns state changes into pens, brush and clip,
 * then paints the interior with Fill and the outline over it with StrokeLines, Stroke or
 * FillWithPenColor. On RGB32 images thin lines and many glyphs skip the painter and are written
 * into the same picture by lines_ and pixels_, so the clip has to reach all three. Composition
 * modes go through UseMode, which remembers the last one set.
 */
#include "platform/draw/painter_context.h"

#include "platform/draw/dropout_pixels.h"
#include "platform/draw/hatch_patterns.h"

#include <QBitmap>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// The pen or brush is the source and the picture the destination, so XorPen with source 0xFF over
// 0x0F leaves 0xF0. CopyPen has no case of its own: it takes the default, as do values outside the
// list.
QPainter::CompositionMode CompositionFor(int rop2)
{
    switch (rop2) {
    case Rop2::Black:
        return QPainter::RasterOp_ClearDestination;
    case Rop2::NotMergePen:
        return QPainter::RasterOp_NotSourceAndNotDestination;
    case Rop2::MaskNotPen:
        return QPainter::RasterOp_NotSourceAndDestination;
    case Rop2::NotCopyPen:
        return QPainter::RasterOp_NotSource;
    case Rop2::MaskPenNot:
        return QPainter::RasterOp_SourceAndNotDestination;
    case Rop2::Not:
        return QPainter::RasterOp_NotDestination;
    case Rop2::XorPen:
        return QPainter::RasterOp_SourceXorDestination;
    case Rop2::NotMaskPen:
        return QPainter::RasterOp_NotSourceOrNotDestination;
    case Rop2::MaskPen:
        return QPainter::RasterOp_SourceAndDestination;
    case Rop2::NotXorPen:
        return QPainter::RasterOp_NotSourceXorDestination;
    case Rop2::Nop:
        return QPainter::CompositionMode_Destination;
    case Rop2::MergeNotPen:
        return QPainter::RasterOp_NotSourceOrDestination;
    case Rop2::MergePenNot:
        return QPainter::RasterOp_SourceOrNotDestination;
    case Rop2::MergePen:
        return QPainter::RasterOp_SourceOrDestination;
    case Rop2::White:
        return QPainter::RasterOp_SetDestination;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

// Raster operations that leave the destination alone where the source is 0, so the empty
// texels of a transparent hatch can go through them unchanged.
bool KeepsDestinationUnderZero(int rop2)
{
    // With source 0, d ^ 0, d | 0 and ~0 & d all give d back. CopyPen qualifies because it is
    // painted as source-over, where an empty texel adds nothing.
    return rop2 == Rop2::CopyPen || rop2 == Rop2::XorPen || rop2 == Rop2::MergePen || rop2 == Rop2::MaskNotPen
        || rop2 == Rop2::Nop;
}

QList<qreal> DashPatternOf(PenStyle style)
{
    QList<qreal> pattern;
    for (int length : CosmeticDashLengths(style))
        pattern.append(length);
    return pattern;
}

bool IsDashed(PenStyle style)
{
    return !DashPatternOf(style).isEmpty();
}

// Dashes apply up to width 1; a wider pen comes out solid whatever its dash style.
QPen MakePen(const PenDescription& d)
{
    if (d.style == PenStyle::Null)
        return QPen(Qt::NoPen);
    if (d.width <= 1) {
        // Width 0 is Qt's cosmetic pen, one device pixel wide under any transform.
        QPen pen(ToQColor(d.color), 0);
        // Round or square caps would lengthen the dashes into their gaps.
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        if (IsDashed(d.style))
            pen.setDashPattern(DashPatternOf(d.style));
        return pen;
    }
    QPen pen(ToQColor(d.color), d.width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// The complement of a dashed pen's pattern: on where the pen is off.
QPen MakeGapPen(const PenDescription& d, ColorRef background)
{
    // The style must be a dashed one, since front() needs a non-empty list; Prepare checks this
    // with IsDashed before calling.
    QList<qreal> pattern = DashPatternOf(d.style);
    const qreal firstDash = pattern.front();
    qreal length = 0;
    for (qreal p : pattern)
        length += p;
    // Moving the first entry to the end turns dashes into gaps and gaps into dashes. A pattern of
    // 9 6 3 6 becomes 6 3 6 9 with length 24, and the offset 24 - 9 = 15 starts the line in the
    // last 9, now a gap: 9 pixels off, then 6 on, just where the pen itself pauses.
    std::rotate(pattern.begin(), pattern.begin() + 1, pattern.end());
    QPen pen(ToQColor(background), 0);
    pen.setCapStyle(Qt::FlatCap);
    pen.setDashPattern(pattern);
    pen.setDashOffset(length - firstDash);
    return pen;
}

QBrush MakeHatchBrush(const BrushDescription& d)
{
    QBrush brush(ToQColor(d.color));
    // Format_Mono reads the high bit as the leftmost pixel, as the masks do; the LSB format would
    // mirror the diagonals.
    brush.setTexture(QBitmap::fromData(QSize(8, 8), HatchMaskOf(d.hatch).data(), QImage::Format_Mono));
    return brush;
}

// The pixels of bounds that a hatch anchored at origin covers.
QRegion HatchRegion(const QRect& bounds, HatchStyle style, QPoint origin)
{
    QImage mask(bounds.size(), QImage::Format_Mono);
    // The region is made from the bitmap's color1 pixels, so index 1, the covered pixels, has to
    // be the black one.
    mask.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)}); // color0, color1
    mask.fill(0);
    for (int y = 0; y < bounds.height(); ++y) {
        for (int x = 0; x < bounds.width(); ++x) {
            // Mask positions become pattern positions relative to the origin: with bounds starting
            // at x = 10 and the origin at 3, the first mask column is pattern column 7.
            if (HatchCovers(style, bounds.x() + x - origin.x(), bounds.y() + y - origin.y()))
                mask.setPixel(x, y, 1);
        }
    }
    // The mask counts from its own corner, so the region is moved back to where bounds lies.
    return QRegion(QBitmap::fromImage(mask)).translated(bounds.topLeft());
}

// Needs at least one point. Both corners belong to the result, so x values 2 and 5 give a width of
// 4.
QRect BoundsOf(std::span<const QPoint> points)
{
    int x0 = points[0].x(), x1 = x0, y0 = points[0].y(), y1 = y0;
    for (const QPoint& p : points) {
        x0 = std::min(x0, p.x());
        x1 = std::max(x1, p.x());
        y0 = std::min(y0, p.y());
        y1 = std::max(y1, p.y());
    }
    return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

// Device coordinates beyond this are outside what the classic contexts draw.
constexpr int kMaxShapeCoordinate = 1 << 27;

// Edges within 2^27 keep a width or height within 2^28, so the int arithmetic on them cannot
// overflow. Rectangle and Ellipse drop the shape altogether when one edge is beyond the limit.
bool WithinShapeRange(const GdiRect& r)
{
    const auto within = [](int v) { return v >= -kMaxShapeCoordinate && v <= kMaxShapeCoordinate; };
    return within(r.left) && within(r.top) && within(r.right) && within(r.bottom);
}

} // namespace

CPainterContext::CPainterContext(QPaintDevice& target)
    : bounds_(0, 0, target.width(), target.height())
{
    if (target.devType() == QInternal::Image) {
        // Kept even for formats without raster operations, because CopyImage needs it to recognise
        // a copy from the picture onto itself.
        image_ = static_cast<QImage*>(&target);
        rasterOps_ = image_->format() == QImage::Format_RGB32;
    }
    painter_.begin(&target);
    // If painting could not begin, both writers stay empty, and the direct paths for thin lines
    // and glyphs are not taken.
    if (rasterOps_ && painter_.isActive()) {
        lines_.emplace(*image_);
        pixels_.emplace(*image_);
    }
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, false);
    painter_.setBackgroundMode(Qt::TransparentMode);
}

CPainterContext::~CPainterContext()
{
    if (painter_.isActive())
        painter_.end();
}

// Rebuilds just the tools whose change bits are set. Drawing code calls it before relying on pen_,
// gapPen_, brush_, the painter's background or the clip, as state setters alone do not touch them.
void CPainterContext::Prepare()
{
    const unsigned changes = TakeChanges();
    const DeviceContextState& s = State();
    // A new background colour also means a new gap pen, as that pen is drawn in it.
    if (changes & (PenChanged | BackgroundChanged)) {
        pen_ = MakePen(s.pen);
        // Built whatever the background mode is; Stroke looks at the mode when it decides whether
        // to use it.
        gapPen_ = s.pen.width <= 1 && IsDashed(s.pen.style) ? MakeGapPen(s.pen, s.backgroundColor)
                                                            : QPen(Qt::NoPen);
    }
    if (changes & BrushChanged) {
        switch (s.brush.style) {
        case BrushStyle::Null:
            brush_ = QBrush(Qt::NoBrush);
            break;
        case BrushStyle::Solid:
            brush_ = QBrush(ToQColor(s.brush.color));
            break;
        case BrushStyle::Hatched:
            brush_ = MakeHatchBrush(s.brush);
            break;
        }
        // HatchRegion starts from the same origin, so a hatch drawn as a texture and one drawn
        // through a clip line up.
        painter_.setBrushOrigin(s.brushOrigin);
    }
    if (changes & BackgroundChanged)
        painter_.setBackground(QBrush(ToQColor(s.backgroundColor)));
    if (changes & ClipChanged) {
        // Removed, not switched off: the raster engine keeps a switched-off clip switched off
        // when a region replaces it later.
        if (s.clip)
            painter_.setClipRegion(*s.clip);
        else
            painter_.setClipRegion(QRegion(), Qt::NoClip);
        // The two writers change the image without going through the painter, so its clip does not
        // hold them back.
        if (lines_)
            lines_->SetClip(s.clip);
        if (pixels_)
            pixels_->SetClip(s.clip);
    }
}

// The cached mode starts as source-over, the mode of a fresh QPainter. Setting a mode directly on
// the painter without restoring it would leave mode_ stale, and a later call could then skip a
// change it needs.
void CPainterContext::UseMode(QPainter::CompositionMode mode)
{
    if (mode != mode_) {
        painter_.setCompositionMode(mode);
        mode_ = mode;
    }
}

QPainter::CompositionMode CPainterContext::PenMode() const
{
    return rasterOps_ ? CompositionFor(State().rop2) : QPainter::CompositionMode_SourceOver;
}

// Width 0 counts as one pixel, which leaves 0 free to mean that there is no pen.
int CPainterContext::PenPixels() const
{
    const PenDescription& pen = State().pen;
    return pen.style == PenStyle::Null ? 0 : std::max(1, pen.width);
}

// draw may run twice, once for the gaps and once for the dashes, so it should issue the same
// geometry both times and leave the painter's pen alone.
template <typename Draw> void CPainterContext::Stroke(Draw&& draw)
{
    if (State().pen.style == PenStyle::Null)
        return;
    UseMode(PenMode());
    // Without this a closed shape would be filled again with whichever brush was set last.
    painter_.setBrush(Qt::NoBrush);
    if (State().backgroundMode == BackgroundMode::Opaque && gapPen_.style() != Qt::NoPen) {
        painter_.setPen(gapPen_);
        draw();
    }
    painter_.setPen(pen_);
    draw();
}

// Without a pen the painter adds no outline of its own, so draw gives the area alone. The bounds
// matter just for the last path, where they set the size of the hatch mask.
template <typename Draw> void CPainterContext::Fill(const QRect& bounds, Draw&& draw)
{
    const DeviceContextState& s = State();
    if (s.brush.style == BrushStyle::Null)
        return;
    UseMode(PenMode());
    painter_.setPen(Qt::NoPen);
    if (s.brush.style != BrushStyle::Hatched) {
        painter_.setBrush(brush_);
        draw();
        return;
    }
    const bool opaque = s.backgroundMode == BackgroundMode::Opaque;
    // In opaque mode the gaps have a colour of their own, so the raster operation applies to them
    // as well. In transparent mode the gaps must survive, which holds for plain copying and for
    // the operations that keep the destination under 0.
    if (opaque || !rasterOps_ || KeepsDestinationUnderZero(s.rop2)) {
        painter_.setBackgroundMode(opaque ? Qt::OpaqueMode : Qt::TransparentMode);
        painter_.setBrush(brush_);
        draw();
        // Back to the mode set in the constructor, so that opaque painting stays limited to this
        // one draw.
        painter_.setBackgroundMode(Qt::TransparentMode);
        return;
    }
    // Other raster operations would touch the empty texels too: clip to the hatch lines.
    const QRect area = bounds.intersected(bounds_);
    // The mask is filled pixel by pixel, so a shape reaching far outside the target is first cut
    // down to it.
    if (area.isEmpty())
        return;
    // Black, for one, clears the destination whatever the source is, so it would wipe the gaps
    // too. Saving and restoring drops the extra clip afterwards; the composition mode does not
    // change in between, so mode_ stays right.
    painter_.save();
    painter_.setClipRegion(HatchRegion(area, s.brush.hatch, s.brushOrigin), Qt::IntersectClip);
    // A plain brush is enough, as the clip already carries the pattern.
    painter_.setBrush(QBrush(ToQColor(s.brush.color)));
    draw();
    painter_.restore();
}

// Needs a visible pen, whose colour it takes; Rectangle and DrawInsideFrame get here just when
// PenPixels is above 0.
template <typename Draw> void CPainterContext::FillWithPenColor(Draw&& draw)
{
    UseMode(PenMode());
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(pen_.color());
    draw();
}

void CPainterContext::StrokeLines(std::span<const QPoint> points, bool closed)
{
    const DeviceContextState& s = State();
    if (s.pen.style == PenStyle::Null || points.size() < 2)
        return;
    // This path hands over the raster operation itself rather than a composition mode, as the
    // painter takes no part in it.
    if (lines_ && s.pen.width <= 1) {
        CCosmeticLines::Pen pen;
        pen.color = s.pen.color;
        pen.dashes = CosmeticDashLengths(s.pen.style);
        if (s.backgroundMode == BackgroundMode::Opaque)
            pen.gapColor = s.backgroundColor;
        pen.rop2 = s.rop2;
        if (!closed) {
            lines_->Polyline(points, pen);
            return;
        }
        // The walk draws open polylines, so A B C is closed by passing A B C A. The span must not
        // point into scratch_, which is overwritten here.
        scratch_.assign(points.begin(), points.end());
        scratch_.push_back(points.front());
        lines_->Polyline(scratch_, pen);
        return;
    }
    if (closed) {
        const int n = static_cast<int>(points.size());
        Stroke([&] { painter_.drawPolygon(points.data(), n); });
        return;
    }
    // The painter would paint a dot for a line of length zero.
    const std::vector<QPoint>& line = WithoutRepeats(points);
    // A line whose points are all equal shrinks to a single point and draws nothing.
    if (line.size() >= 2)
        Stroke([&] { painter_.drawPolyline(line.data(), static_cast<int>(line.size())); });
}

// Drops a point equal to the one before it, so A A B A becomes A B A. The result is scratch_
// itself and holds until scratch_ is next filled.
const std::vector<QPoint>& CPainterContext::WithoutRepeats(std::span<const QPoint> points)
{
    scratch_.clear();
    for (const QPoint& p : points) {
        if (scratch_.empty() || scratch_.back() != p)
            scratch_.push_back(p);
    }
    return scratch_;
}

void CPainterContext::LineTo(QPoint point)
{
    // The current position moves even when nothing is drawn; the former one comes back as the
    // start of the line.
    const QPoint from = MoveTo(point);
    if (from == point)
        return;
    Prepare();
    const QPoint line[] = {from, point};
    StrokeLines(line, false);
}

void CPainterContext::Polyline(std::span<const QPoint> points)
{
    if (points.size() < 2)
        return;
    Prepare();
    StrokeLines(points, false);
}

void CPainterContext::Polygon(std::span<const QPoint> points)
{
    if (points.size() < 2)
        return;
    Prepare();
    const int n = static_cast<int>(points.size());
    // The interior goes first so that the outline ends up on top of it.
    Fill(BoundsOf(points), [&] { painter_.drawPolygon(points.data(), n, Qt::OddEvenFill); });
    StrokeLines(points, true);
}

void CPainterContext::PolyPolygon(std::span<const QPoint> points, std::span<const int> counts)
{
    QPainterPath area;
    // One path with the odd-even rule holds all the rings, so a ring inside another leaves a hole.
    area.setFillRule(Qt::OddEvenFill);
    size_t at = 0;
    for (int count : counts) {
        // Comparing with what is left avoids overflow in a sum, and at cannot pass the end. A bad
        // count ends the walk, while the rings before it are still drawn.
        if (count <= 0 || size_t(count) > points.size() - at)
            break;
        if (count >= 2) {
            area.moveTo(points[at]);
            for (size_t i = at + 1; i < at + size_t(count); ++i)
                area.lineTo(points[i]);
            area.closeSubpath();
        }
        // Single points add nothing to the area but still use up their place: counts 4, 1, 3 start
        // at points 0, 4 and 5.
        at += size_t(count);
    }
    if (area.isEmpty())
        return;
    Prepare();
    Fill(area.boundingRect().toAlignedRect(), [&] { painter_.drawPath(area); });
    size_t ring = 0;
    // Rings are outlined one by one so that no line joins them. The stop test matches the one
    // above, which keeps outlines and filled area to the same rings.
    for (int count : counts) {
        if (count <= 0 || size_t(count) > points.size() - ring)
            break;
        StrokeLines(points.subspan(ring, size_t(count)), true);
        ring += size_t(count);
    }
}

void CPainterContext::Rectangle(const GdiRect& rect)
{
    const GdiRect r = Normalized(rect);
    if (!WithinShapeRange(r))
        return;
    if (IsEmpty(r))
        return;
    Prepare();
    const QRect cover = ToQRect(r);
    const int w = PenPixels();
    if (w == 0) {
        // Without a pen the fill ends one column and one row short of the box.
        const QRect inside = cover.adjusted(0, 0, -1, -1);
        Fill(inside, [&] { painter_.drawRect(inside); });
    } else if (w == 1 && (cover.width() <= 2 || cover.height() <= 2)) {
        // No room inside: the outline is the whole box (an empty drawRect would paint nothing).
        FillWithPenColor([&] { painter_.drawRect(cover); });
    } else if (w == 1 || State().pen.style != PenStyle::InsideFrame) {
        // A thin outline takes the border pixels, so for a cover of 0..9 the fill is 1..8 and the
        // two do not overlap. Under a wide pen the fill is 0..8 and the stroke is painted over its
        // edge.
        const QRect inside = w == 1 ? cover.adjusted(1, 1, -1, -1) : cover.adjusted(0, 0, -1, -1);
        // A box one pixel across leaves nothing to fill under a wide pen; the outline is still
        // drawn.
        if (!inside.isEmpty())
            Fill(inside, [&] { painter_.drawRect(inside); });
        // The right and bottom edges are excluded from the box, so the last column is right - 1:
        // an edge at 10 puts the corner at 9.
        const QPoint corners[]
            = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
        if (w == 1) {
            StrokeLines(corners, true);
        } else {
            // The wide pen is centred on the same border pixels, from 0 to 9 for edges 0 and 10,
            // so half of its width falls outside them.
            const QRectF centres(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1);
            Stroke([&] { painter_.drawRect(centres); });
        }
    } else {
        DrawInsideFrame(cover, w, false);
    }
}

void CPainterContext::Ellipse(const GdiRect& rect)
{
    const GdiRect r = Normalized(rect);
    if (!WithinShapeRange(r))
        return;
    if (IsEmpty(r))
        return;
    Prepare();
    const QRect cover = ToQRect(r);
    const int w = PenPixels();
    // An inside-frame pen one pixel wide takes the usual path below, as it has no width to move
    // inwards.
    if (w > 1 && State().pen.style == PenStyle::InsideFrame) {
        DrawInsideFrame(cover, w, true);
        return;
    }
    // Filled paths cover the pixels whose centres they contain: without a pen the interior
    // ends one pixel early on the right and bottom, under a pen it sits centred in the outline.
    const QRectF inside = w == 0
        ? QRectF(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1)
        : QRectF(r.left + 0.5, r.top + 0.5, r.right - r.left - 1, r.bottom - r.top - 1);
    // For edges 0 and 10 the interior runs from 0 to 9 without a pen and from 0.5 to 9.5 under
    // one.
    QPainterPath interior;
    interior.addEllipse(inside);
    Fill(cover, [&] { painter_.drawPath(interior); });
    const QRectF centres(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1);
    Stroke([&] { painter_.drawEllipse(centres); });
}

// A wide inside-frame pen: a band of the pen's width inside the shape's box, filled (so it
// is exact and meets the interior without overlap), and the brush within it.
void CPainterContext::DrawInsideFrame(const QRect& cover, int penWidth, bool ellipse)
{
    const QRectF outer(cover);
    const QRectF inner = outer.adjusted(penWidth, penWidth, -penWidth, -penWidth);
    // A box 20 wide with a pen of 3 keeps an interior of 14. With a pen of 10 or more nothing is
    // left, and the frame below becomes the full shape in the pen's colour.
    const bool hasInterior = inner.width() > 0 && inner.height() > 0;
    const auto addShape = [ellipse](QPainterPath& path, const QRectF& box) {
        if (ellipse)
            path.addEllipse(box);
        else
            path.addRect(box);
    };
    QPainterPath frame;
    // The odd-even rule turns the inner shape into a hole. Painting it twice would show under
    // operations such as XorPen, where the second pass changes the result of the first.
    frame.setFillRule(Qt::OddEvenFill);
    addShape(frame, outer);
    if (hasInterior) {
        QPainterPath interior;
        addShape(interior, inner);
        Fill(cover, [&] { painter_.drawPath(interior); });
        addShape(frame, inner);
    }
    FillWithPenColor([&] { painter_.drawPath(frame); });
}

namespace {

// Upright glyphs start on whole pixels, so that a letter has the same pixels wherever it
// stands in a text; the pen positions stay within half a pixel of the exact ones.
void PlaceOnWholePixels(TextLayout& layout, double dx)
{
    // The alignment shift takes part in the rounding and is then taken off again: dx = -10.5 and x
    // = 7.2 round to -3 and store 7.5, so adding dx later lands on -3.
    for (QPointF& at : layout.positions)
        at.setX(std::round(dx + at.x()) - dx);
}

std::vector<QRect> PixelRects(const std::vector<QPoint>& pixels)
{
    std::vector<QRect> rects;
    rects.reserve(pixels.size());
    for (const QPoint& pixel : pixels)
        rects.emplace_back(pixel, QSize(1, 1));
    return rects;
}

// The dropouts of upright glyphs on whole pixels, the same for a glyph wherever it stands;
// origin is the layout's pen start on the device. visit(pixels, offset) for each glyph.
template <typename Visit>
void ForEachUprightDropouts(
    const CRealisedFont& font, const TextLayout& layout, QPointF origin, Visit&& visit)
{
    // The shift inside origin cancels the one taken off by PlaceOnWholePixels, so the sum is
    // already whole in x and toPoint picks that same pixel.
    for (qsizetype i = 0; i < layout.glyphs.size() && i < layout.positions.size(); ++i)
        visit(font.UprightDropouts(layout.glyphs[i]), (origin + layout.positions[i]).toPoint());
}

std::vector<QRect> UprightDropouts(const CRealisedFont& font, const TextLayout& layout, QPointF origin)
{
    std::vector<QRect> rects;
    ForEachUprightDropouts(font, layout, origin, [&](const std::vector<QPoint>& pixels, QPoint at) {
        for (const QPoint& pixel : pixels)
            rects.emplace_back(at + pixel, QSize(1, 1));
    });
    return rects;
}

// Turned glyphs whose boxes meet or overlap along the baseline: their dropouts are worked out
// together, as the strokes of one may continue those of the other across a row of pixels.
std::vector<bool> GlyphsThatMeet(const CRealisedFont& font, const TextLayout& layout)
{
    const qsizetype n = std::min(layout.glyphs.size(), layout.positions.size());
    std::vector<QRectF> boxes;
    boxes.reserve(size_t(n));
    for (qsizetype i = 0; i < n; ++i)
        boxes.push_back(font.GlyphBoxAt(layout.glyphs[i], layout.positions[i]));
    std::vector<bool> meet(size_t(n), false);
    for (size_t i = 0; i < boxes.size(); ++i) {
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            // Glyphs without a box, such as spaces, meet nothing.
            if (boxes[i].isNull() || boxes[j].isNull())
                continue;
            // The comparison runs along the unturned baseline and counts touching as meeting: 0..5
            // and 5..9 meet. Pairs are not limited to neighbours, so the work grows with the
            // square of the glyph count.
            if (boxes[i].left() <= boxes[j].right() && boxes[j].left() <= boxes[i].right())
                meet[i] = meet[j] = true;
        }
    }
    return meet;
}

} // namespace

void CPainterContext::TextOut(QPoint anchor, std::string_view utf8)
{
    const CRealisedFont& font = Font();
    if (!font.IsValid() || utf8.empty())
        return;
    TextLayout layout = font.Layout(utf8);
    if (layout.glyphs.isEmpty())
        return;
    Prepare();
    const DeviceContextState& s = State();
    const TextMetrics& m = font.Metrics();
    const unsigned horizontal = s.textAlign & TextAlign::HorizontalMask;
    const unsigned vertical = s.textAlign & TextAlign::VerticalMask;
    // With an advance of 40, centred text starts at -20 and right-aligned text at -40 from the
    // anchor.
    const double dx = horizontal == TextAlign::Center ? -layout.advance / 2
        : horizontal == TextAlign::Right              ? -layout.advance
                                                      : 0.0;
    // y grows downwards: with ascent 12 and descent 4, the baseline lies 12 below the anchor for
    // top alignment and 4 above it for bottom alignment.
    const double baseline = vertical == TextAlign::Baseline ? 0.0
        : vertical == TextAlign::Bottom                     ? -m.descent
                                                            : double(m.ascent);
    QTransform place = QTransform::fromTranslate(anchor.x(), anchor.y());
    // Escapement 1 marks horizontal text in stored fonts; it is drawn upright.
    const int escapement = s.font.escapement;
    const bool upright = escapement >= -1 && escapement <= 1;
    // Escapement counts tenths of a degree anticlockwise while QTransform turns clockwise, hence
    // the minus sign: 900 becomes -90 degrees.
    if (upright)
        PlaceOnWholePixels(layout, dx);
    else
        place.rotate(-escapement / 10.0);

    // Text ignores the current raster operation and is painted plainly over the picture.
    UseMode(QPainter::CompositionMode_SourceOver);
    painter_.setPen(Qt::NoPen);
    if (s.backgroundMode == BackgroundMode::Opaque) {
        painter_.setBrush(ToQColor(s.backgroundColor));
        painter_.drawPolygon(place.map(QRectF(dx, baseline - m.ascent, layout.advance, m.height)));
    }
    painter_.setBrush(ToQColor(s.textColor));
    // Qt applies the left factor first, so the alignment shift is made along the text's own axes
    // and the turn then goes around the anchor.
    const QTransform layoutPlace = QTransform::fromTranslate(dx, baseline) * place;
    const QPointF uprightOrigin = QPoint(anchor.x(), anchor.y() + int(baseline)) + QPointF(dx, 0);
    if (pixels_) {
        WriteText(font, layout, layoutPlace, upright ? std::optional<QPointF>(uprightOrigin) : std::nullopt);
        return;
    }
    const QPainterPath outline = font.Outline(layout, layoutPlace);
    painter_.drawPath(outline);
    // Upright text takes its dropouts glyph by glyph from the font; turned text has them worked
    // out from the placed outline as a whole.
    const std::vector<QRect> dropouts = upright ? UprightDropouts(font, layout, uprightOrigin)
                                                : PixelRects(DropoutPixels(outline, bounds_));
    if (!dropouts.empty())
        painter_.drawRects(dropouts.data(), int(dropouts.size()));
}

// The glyphs' pixels kept by the font, written straight into the picture; the others, and
// those that the clip's edges cross, filled by the painter together, as their dropouts are
// worked out together; glyphs outside the clip not at all. The pixels are the same either way.
void CPainterContext::WriteText(const CRealisedFont& font, const TextLayout& layout, const QTransform& place,
    std::optional<QPointF> uprightOrigin)
{
    if (!glyphScratch_)
        glyphScratch_.emplace();
    const ColorRef color = State().textColor;
    const QRectF clip(pixels_->ClipBox());
    // A glyph has to stay a pixel clear of the clip box's edge to be written directly; nearer ones
    // go through the painter, which clips them.
    const QRectF inside = clip.adjusted(1, 1, -1, -1);
    // Left empty for upright text, so meet may be indexed just after uprightOrigin has been
    // tested.
    const std::vector<bool> meet = uprightOrigin ? std::vector<bool>() : GlyphsThatMeet(font, layout);
    QPainterPath filled, withDropouts;
    // Outlines that overlap stay filled under the winding rule; odd-even would punch holes where
    // they cross.
    filled.setFillRule(Qt::WindingFill);
    withDropouts.setFillRule(Qt::WindingFill);
    for (qsizetype i = 0; i < layout.glyphs.size() && i < layout.positions.size(); ++i) {
        const quint32 glyph = layout.glyphs[i];
        const QRectF box = font.GlyphBox(glyph);
        if (box.isNull())
            continue;
        const QTransform placement = font.GlyphPlacement(layout.positions[i], place);
        const bool meets = !uprightOrigin && meet[size_t(i)];
        // Added before the clip test, so a glyph outside the clip still contributes its strokes to
        // the dropouts of a neighbour inside it.
        if (meets)
            withDropouts.addPath(font.PlacedOutline(glyph, placement));
        const QRectF reach = placement.mapRect(box);
        if (!reach.intersects(clip))
            continue;
        // A turned glyph that meets no other gets its dropouts along with its runs, because
        // nothing after the loop would add them. In the other cases they are written after the
        // loop, even for glyphs drawn from runs.
        const bool alone = !uprightOrigin && !meets;
        if (const PixelRuns* runs = inside.contains(reach)
                ? font.PlacedGlyphPixels(glyph, placement, alone, *glyphScratch_)
                : nullptr) {
            // Rounding down keeps glyphs left of or above the origin in place: -0.5 becomes -1,
            // where a bare cast to int would give 0.
            pixels_->Fill(
                *runs, QPoint(int(std::floor(placement.dx())), int(std::floor(placement.dy()))), color);
            continue;
        }
        const QPainterPath outline = font.PlacedOutline(glyph, placement);
        filled.addPath(outline);
        if (alone)
            withDropouts.addPath(outline);
    }
    // Relies on TextOut having set the text colour as brush, no pen and source-over.
    if (!filled.isEmpty())
        painter_.drawPath(filled);
    if (uprightOrigin) {
        ForEachUprightDropouts(font, layout, *uprightOrigin,
            [&](const std::vector<QPoint>& pixels, QPoint at) { pixels_->Fill(pixels, at, color); });
    } else if (!withDropouts.isEmpty()) {
        // These pixels come from outlines already placed on the device, so the offset is zero.
        pixels_->Fill(DropoutPixels(withDropouts, bounds_), QPoint(), color);
    }
}

void CPainterContext::SetPixel(QPoint point, ColorRef color)
{
    Prepare();
    // Source mode replaces the pixel whatever raster operation is selected; Prepare is still
    // needed for the clip.
    UseMode(QPainter::CompositionMode_Source);
    painter_.fillRect(QRect(point, QSize(1, 1)), ToQColor(color));
}

void CPainterContext::FillRect(const GdiRect& rect, ColorRef color)
{
    if (IsEmpty(rect))
        return;
    Prepare();
    UseMode(QPainter::CompositionMode_Source);
    painter_.fillRect(ToQRect(rect), ToQColor(color));
}

void CPainterContext::CopyImage(QPoint dest, const QImage& src, const QRect& srcRect)
{
    Prepare();
    UseMode(QPainter::CompositionMode_Source);
    // Equal data pointers mean that the picture is being copied onto itself. The piece is copied
    // out first, as drawing directly could read rows already overwritten, for instance when moving
    // an area down by one row.
    if (image_ && src.constBits() == image_->constBits()) {
        const QImage piece = src.copy(srcRect);
        painter_.drawImage(dest, piece);
        return;
    }
    painter_.drawImage(dest, src, srcRect);
}
