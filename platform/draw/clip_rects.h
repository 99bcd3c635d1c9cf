// What a clip region leaves of an image, as its rectangles, for code that writes the pixels of
// an RGB32 image itself instead of through its painter.
#pragma once

#include <QRect>
#include <QRegion>

#include <algorithm>
#include <optional>
#include <vector>

class CClipRects {
public:
    // The whole of bounds until a clip is set.
    explicit CClipRects(const QRect& bounds);

    // The clip region within the bounds, or all of them.
    void Set(const std::optional<QRegion>& clip);

    // The box around every pixel that may be written; empty when none may.
    const QRect& Box() const { return box_; }
    bool Contains(int x, int y) const;

    // Calls write(x, end) for each piece of row y from x0 to x1 (x1 excluded) inside the clip.
    template <typename Write> void ForEachPiece(int y, int x0, int x1, Write&& write) const
    {
        if (y < box_.top() || y > box_.bottom())
            return;
        for (const QRect& r : rects_) {
            if (y < r.top() || y > r.bottom())
                continue;
            const int from = std::max(x0, r.left()), to = std::min(x1, r.right() + 1);
            if (from < to)
                write(from, to);
        }
    }

private:
    QRect bounds_;
    std::vector<QRect> rects_;
    QRect box_;
};
