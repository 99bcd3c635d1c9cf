/*
 * Stores picked pairs by plain index arithmetic: entry 300 is slot 44 of page 1.
 */
#include "graphics/hit_list.h"

void CHitList::Add(CGraphicObject* object, CGraphicLayer* layer)
{
    // A page is added when the count reaches a boundary with no page behind it, as at 0 and 256.
    if (count_ % kPageSize == 0 && count_ / kPageSize == int(pages_.size())) {
        if (int(pages_.size()) == pageTableCapacity_) {
            pages_.reserve(size_t(pageTableCapacity_ + kPageTableStep));
            pageTableCapacity_ += kPageTableStep;
        }
        pages_.push_back(std::make_unique<Page>());
    }
    (*pages_[size_t(count_ / kPageSize)])[size_t(count_ % kPageSize)] = {object, layer};
    ++count_;
}

HitEntry CHitList::GetAt(int index) const
{
    if (index < 0 || index >= count_)
        return {};
    return (*pages_[size_t(index / kPageSize)])[size_t(index % kPageSize)];
}
