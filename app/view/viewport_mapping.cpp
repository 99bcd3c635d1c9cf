/*
 * Derives one scale per axis from the source and target rectangles and applies it, with their
 * origins, in both directions; setting either rectangle recomputes both scales.
 */
#include "app/view/viewport_mapping.h"

#include <cmath>

namespace {

double ScaleOrKeep(double target, double source, double previous)
{
    const double scale = target / source;
    // A zero source extent yields infinity or NaN, a zero target extent yields 0; neither is
    // stored, because ToSource divides by the scale.
    return std::isfinite(scale) && scale != 0 ? scale : previous;
}

} // namespace

void CViewportMapping::SetSourceRect(double x1, double y1, double x2, double y2)
{
    source_ = {x1, y1, x2, y2};
    UpdateScales();
}

void CViewportMapping::SetTargetRect(const FloatRect& r)
{
    target_ = r;
    UpdateScales();
}

void CViewportMapping::UpdateScales()
{
    scaleX_ = ScaleOrKeep(double(target_.x1) - target_.x0, source_[2] - source_[0], scaleX_);
    scaleY_ = ScaleOrKeep(double(target_.y1) - target_.y0, source_[3] - source_[1], scaleY_);
}

FloatPoint CViewportMapping::ToTarget(MapPoint p) const
{
    return {
        float((p.x - source_[0]) * scaleX_ + target_.x0), float((p.y - source_[1]) * scaleY_ + target_.y0)};
}

MapPoint CViewportMapping::ToSource(FloatPoint p) const
{
    return {
        (double(p.x) - target_.x0) / scaleX_ + source_[0], (double(p.y) - target_.y0) / scaleY_ + source_[1]};
}
