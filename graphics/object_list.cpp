/*
 * Moves raw pointers around a ring threaded through next_, taking and giving back ownership as
 * unique_ptr.
 */
#include "graphics/object_list.h"

void CObjectList::Append(std::unique_ptr<CGraphicObject> object)
{
    if (!object)
        return;
    CGraphicObject* o = object.release();
    if (tail_) {
        o->next_ = tail_->next_;
        tail_->next_ = o;
    } else {
        o->next_ = o;
    }
    tail_ = o;
    ++count_;
}

void CObjectList::DeleteAll()
{
    if (!tail_)
        return;
    CGraphicObject* o = tail_->next_;
    // Cutting the ring gives the loop a null to stop at; otherwise it would come round to an
    // object already deleted.
    tail_->next_ = nullptr;
    tail_ = nullptr;
    count_ = 0;
    while (o) {
        CGraphicObject* next = o->next_;
        delete o;
        o = next;
    }
}

std::unique_ptr<CGraphicObject> CObjectList::Remove(CGraphicObject* object)
{
    if (!tail_ || !object)
        return nullptr;
    // The tail precedes the first object, so prev is always known; a lone object is its own
    // predecessor.
    CGraphicObject* prev = tail_;
    do {
        if (prev->next_ == object) {
            if (object == prev)
                tail_ = nullptr;
            else {
                prev->next_ = object->next_;
                if (object == tail_)
                    tail_ = prev;
            }
            object->next_ = nullptr;
            --count_;
            return std::unique_ptr<CGraphicObject>(object);
        }
        prev = prev->next_;
    } while (prev != tail_);
    return nullptr;
}
