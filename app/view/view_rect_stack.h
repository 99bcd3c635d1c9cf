// CViewRectStack: the zoom history, the visible surface rectangles the view showed before, most
// recent on top. Popping leaves the element in place and pushing reuses it, so the storage only
// grows to the deepest history seen.
#pragma once

#include "graphics/float_point.h"

#include <vector>

class CViewRectStack {
public:
    void Push(const FloatRect& r);
    // False, and out unchanged, when the history is empty.
    bool Pop(FloatRect& out);
    void Clear() { top_ = -1; }
    bool IsEmpty() const { return top_ < 0; }
    int GetDepth() const { return top_ + 1; }
    int GetCapacity() const { return int(elements_.size()); }

private:
    std::vector<FloatRect> elements_;
    int top_ = -1;
};
