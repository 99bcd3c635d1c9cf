/*
 * Keeps the drawing state, its stack of saved copies and the realised font for the targets that do
 * the drawing. Setters store the new value, return the old one and, where it differs, set change
 * bits; a target collects these with TakeChanges before it draws and so updates only what is
 * stale. The font has no bit: changing it drops the realised font, which Font() builds again when
 * next needed.
 */
#include "platform/draw/device_context.h"

#include <cmath>
#include <utility>

int CDeviceContext::SaveDC()
{
    saved_.push_back(state_);
    return SavedDepth();
}

bool CDeviceContext::RestoreDC(int level)
{
    const int depth = SavedDepth();
    // Turns a relative level into a depth: with 3 saved states, -1 gives 3, the newest, and -3
    // gives 1. Level 0 is refused separately, as it names no state.
    const int target = level < 0 ? depth + level + 1 : level;
    if (level == 0 || target < 1 || target > depth)
        return false;
    state_ = std::move(saved_[static_cast<size_t>(target - 1)]);
    // Drops the restored state together with all those saved after it, so each can be restored
    // only once.
    saved_.resize(static_cast<size_t>(target - 1));
    // The realised font belonged to the state just replaced. Nothing is compared here, so
    // everything else is marked as changed.
    font_.reset();
    MarkChanged(AllChanged);
    return true;
}

PenDescription CDeviceContext::SelectPen(const PenDescription& pen)
{
    if (!(state_.pen == pen))
        MarkChanged(PenChanged);
    return std::exchange(state_.pen, pen);
}

BrushDescription CDeviceContext::SelectBrush(const BrushDescription& brush)
{
    if (!(state_.brush == brush))
        MarkChanged(BrushChanged);
    return std::exchange(state_.brush, brush);
}

LogicalFont CDeviceContext::SelectFont(const LogicalFont& font)
{
    if (!(font == state_.font))
        font_.reset();
    return std::exchange(state_.font, font);
}

int CDeviceContext::SetRop2(int rop2)
{
    // No valid code is 0, so callers can tell a refusal from a previous value.
    if (rop2 < Rop2::Black || rop2 > Rop2::White)
        return 0;
    if (rop2 != state_.rop2)
        MarkChanged(MixChanged);
    return std::exchange(state_.rop2, rop2);
}

BackgroundMode CDeviceContext::SetBackgroundMode(BackgroundMode mode)
{
    if (!(state_.backgroundMode == mode))
        MarkChanged(BackgroundChanged);
    return std::exchange(state_.backgroundMode, mode);
}

ColorRef CDeviceContext::SetBackgroundColor(ColorRef color)
{
    if (!(state_.backgroundColor == color))
        MarkChanged(BackgroundChanged);
    return std::exchange(state_.backgroundColor, color);
}

ColorRef CDeviceContext::SetTextColor(ColorRef color)
{
    // Text colour, alignment and current position have no change bit; targets read them from
    // State().
    return std::exchange(state_.textColor, color);
}

unsigned CDeviceContext::SetTextAlign(unsigned align)
{
    return std::exchange(state_.textAlign, align);
}

QPoint CDeviceContext::SetBrushOrigin(QPoint origin)
{
    if (!(state_.brushOrigin == origin))
        MarkChanged(BrushChanged);
    return std::exchange(state_.brushOrigin, origin);
}

QPoint CDeviceContext::MoveTo(QPoint point)
{
    return std::exchange(state_.currentPosition, point);
}

void CDeviceContext::SelectClipRect(const std::optional<GdiRect>& rect)
{
    std::optional<QRegion> clip;
    if (rect)
        clip = QRegion(ToQRect(Normalized(*rect)));
    if (clip == state_.clip)
        return;
    MarkChanged(ClipChanged);
    state_.clip = std::move(clip);
}

void CDeviceContext::IntersectClipRect(const GdiRect& rect)
{
    MarkChanged(ClipChanged);
    // The clip is a region from here on, even an empty one: an empty region allows no drawing,
    // while nullopt means no clipping.
    state_.clip = ClipOrBounds().intersected(ToQRect(Normalized(rect)));
}

void CDeviceContext::ExcludeClipRect(const GdiRect& rect)
{
    MarkChanged(ClipChanged);
    state_.clip = ClipOrBounds().subtracted(ToQRect(Normalized(rect)));
}

GdiRect CDeviceContext::GetClipBox() const
{
    // SelectClipRect stores its rectangle without cutting it to the target, so the bounds are
    // applied here.
    const QRect box = ClipOrBounds().intersected(Bounds()).boundingRect();
    return box.isEmpty() ? GdiRect {} : ToGdiRect(box);
}

QRegion CDeviceContext::ClipOrBounds() const
{
    return state_.clip ? *state_.clip : QRegion(Bounds());
}

unsigned CDeviceContext::TakeChanges()
{
    // Reading clears the bits, so a caller must act on all it gets. They start as AllChanged,
    // which makes the first call report everything.
    return std::exchange(changes_, 0u);
}

const CRealisedFont& CDeviceContext::Font()
{
    // The reference returned is meant for use before the next SelectFont or RestoreDC, either of
    // which may drop the font behind it.
    if (!font_)
        font_ = CRealisedFont::Realise(state_.font);
    return *font_;
}

TextMetrics CDeviceContext::GetTextMetrics()
{
    return Font().Metrics();
}

AbcWidths CDeviceContext::GetCharAbcWidths(char32_t code)
{
    return Font().CharAbcWidths(code);
}

AbcWidthsF CDeviceContext::GetCharAbcWidthsFloat(char32_t code)
{
    return Font().CharAbcWidthsFloat(code);
}

QSize CDeviceContext::GetTextExtent(std::string_view utf8)
{
    const CRealisedFont& font = Font();
    // The width is rounded once for the whole string, so 41.5 gives 42; the height is the font's,
    // whatever the text.
    return QSize(static_cast<int>(std::lround(font.Layout(utf8).advance)), font.Metrics().height);
}
