/*
 * Holds a clip region as plain rectangles already cut to the bounds, with their bounding box as a
 * quick first test for each pixel.
 */
#include "platform/draw/clip_rects.h"

CClipRects::CClipRects(const QRect& bounds)
    : bounds_(bounds)
{
    Set(std::nullopt);
}

void CClipRects::Set(const std::optional<QRegion>& clip)
{
    rects_.clear();
    const QRegion area = clip ? clip->intersected(bounds_) : QRegion(bounds_);
    for (const QRect& r : area)
        rects_.push_back(r);
    box_ = area.boundingRect();
}

bool CClipRects::Contains(int x, int y) const
{
    if (!box_.contains(x, y))
        return false;
    // A lone rectangle equals its bounding box, so the test above has decided.
    if (rects_.size() == 1)
        return true;
    for (const QRect& r : rects_)
        if (r.contains(x, y))
            return true;
    return false;
}
