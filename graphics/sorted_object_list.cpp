/*
 * Keeps layers in a ring whose head sorts first and whose tail is head_->prev_, so both ends are
 * reached directly. Insert and Resort place layers through Link, which relies on the rest of the
 * ring being sorted already. After draw orders change, Resort must run before the order can be
 * relied on. Drawing and picking walk the ring with an iterator, which stops on coming round to
 * the head.
 */
#include "graphics/sorted_object_list.h"

#include "graphics/draw_observer.h"

int CSortedObjectList::Compare(const CGraphicLayer& a, const CGraphicLayer& b) const
{
    if (a.GetDrawOrder() > b.GetDrawOrder())
        return 1;
    if (a.GetDrawOrder() == b.GetDrawOrder())
        return 0;
    return -1;
}

void CSortedObjectList::Insert(std::unique_ptr<CGraphicLayer> layer)
{
    if (!layer || layer->list_)
        return;
    Link(layer.release());
}

void CSortedObjectList::Link(CGraphicLayer* x)
{
    x->list_ = this;
    ++count_;
    if (!head_) {
        x->next_ = x->prev_ = x;
        head_ = x;
        return;
    }
    // Back from the tail past every layer that sorts after x: layers mostly come in their order
    // (a map being read, a resort), so the walk is short.
    CGraphicLayer* e = head_->prev_;
    // Bounds the walk, as a ring has no end. With orders 1, 3, 5 and a new 3, the walk passes 5
    // and stops at the old 3, so equal layers keep their order of insertion. A new 0 passes all
    // three, and left reaches 0.
    int left = count_ - 1;
    while (left > 0 && Compare(*e, *x) > 0) {
        e = e->prev_;
        --left;
    }
    // After e; when every layer sorts after x, e is the tail again and x becomes the head.
    x->next_ = e->next_;
    e->next_->prev_ = x;
    x->prev_ = e;
    e->next_ = x;
    if (left == 0)
        head_ = x;
}

std::unique_ptr<CGraphicLayer> CSortedObjectList::Remove(CGraphicLayer* x)
{
    if (!x || x->list_ != this || count_ <= 0)
        return nullptr;
    if (count_ < 2) {
        head_ = nullptr;
    } else {
        x->prev_->next_ = x->next_;
        x->next_->prev_ = x->prev_;
        if (x == head_)
            head_ = x->next_;
    }
    --count_;
    x->next_ = x->prev_ = nullptr;
    x->list_ = nullptr;
    return std::unique_ptr<CGraphicLayer>(x);
}

void CSortedObjectList::DeleteAll()
{
    // The layer Remove hands back is discarded, which deletes it.
    while (head_)
        Remove(head_->prev_);
}

void CSortedObjectList::Resort()
{
    CGraphicLayer* h = head_;
    int n = count_;
    head_ = nullptr;
    count_ = 0;
    CGraphicLayer* e = h;
    for (int i = 0; i < n; ++i) {
        // Read before Link overwrites it. The old ring is counted rather than tested for its end,
        // and taking it from the head keeps ties in their former order.
        CGraphicLayer* next = e->next_;
        e->list_ = nullptr;
        Link(e);
        e = next;
    }
}

void CSortedObjectList::DrawLayers(CGraphicsDevice& device, CDrawObserver* observer, bool clip)
{
    CSortedObjectListIterator it(*this);
    while (CGraphicLayer* layer = it.Next()) {
        layer->Draw(device, observer, clip);
        // Checked after drawing, so the layer during which the observer stopped is still drawn.
        if (observer && observer->GetState() == CDrawObserver::kStop)
            return;
    }
}

void CSortedObjectList::DrawLayersGrouped(CGraphicsDevice& device, CDrawObserver* observer, bool clip)
{
    CSortedObjectListIterator it(*this);
    while (CGraphicLayer* layer = it.Next()) {
        layer->DrawGrouped(device, observer, clip);
        if (observer && observer->GetState() == CDrawObserver::kStop)
            return;
    }
}

void CSortedObjectList::CollectHits(const CPickRegion& region, CHitList& hits)
{
    CSortedObjectListIterator it(*this);
    while (CGraphicLayer* layer = it.Next())
        layer->CollectHits(region, hits);
}

CGraphicLayer* CSortedObjectListIterator::Next()
{
    CGraphicLayer* c = current_;
    // The following layer is fetched before this one is returned, so removing that following layer
    // meanwhile would leave current_ pointing at it.
    if (c)
        current_ = c->GetNextLink() == list_->GetHead() ? nullptr : c->GetNextLink();
    return c;
}

CGraphicLayer* CSortedObjectListIterator::Previous()
{
    CGraphicLayer* c = current_;
    if (c)
        current_ = c == list_->GetHead() ? nullptr : c->GetPrevLink();
    return c;
}
