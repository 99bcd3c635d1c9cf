/*
 * Converts device rectangles by shifting only the right and bottom edges, where the three forms
 * differ. The functions hold no state and leave corner order as it is, except Normalized, which
 * sorts each axis separately.
 */
#include "platform/draw/pixel_rect.h"

#include <algorithm>

PixelRect Normalized(const PixelRect& r)
{
    return {std::min(r.x0, r.x1), std::min(r.y0, r.y1), std::max(r.x0, r.x1), std::max(r.y0, r.y1)};
}

GdiRect Normalized(const GdiRect& r)
{
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
        std::max(r.top, r.bottom)};
}

bool IsEmpty(const GdiRect& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

GdiRect ToGdiRect(const PixelRect& r)
{
    return {r.x0, r.y0, r.x1 + 1, r.y1 + 1};
}

PixelRect ToPixelRect(const GdiRect& r)
{
    return {r.left, r.top, r.right - 1, r.bottom - 1};
}

QRect ToQRect(const PixelRect& r)
{
    return QRect(QPoint(r.x0, r.y0), QPoint(r.x1, r.y1));
}

QRect ToQRect(const GdiRect& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// QRect::right() and bottom() name the last pixel inside, so no adjustment is needed: left 2 and
// width 3 give x1 = 4.
PixelRect ToPixelRect(const QRect& r)
{
    return {r.left(), r.top(), r.right(), r.bottom()};
}

GdiRect ToGdiRect(const QRect& r)
{
    return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}
