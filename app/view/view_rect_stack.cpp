/*
 * Push raises top_ before writing and Pop reads before lowering it, so top_ stays on the newest
 * rectangle.
 */
#include "app/view/view_rect_stack.h"

void CViewRectStack::Push(const FloatRect& r)
{
    ++top_;
    if (top_ >= int(elements_.size()))
        elements_.emplace_back();
    elements_[top_] = r;
}

bool CViewRectStack::Pop(FloatRect& out)
{
    if (top_ < 0)
        return false;
    out = elements_[top_--];
    return true;
}
