// CObjectList: the owning circular singly linked list of graphic objects that groups, layers and
// symbol libraries keep. Only the tail is stored; the first object is the tail's next. Appending
// keeps insertion order.
#pragma once

#include "graphics/graphic_object.h"

#include <cstddef>
#include <memory>

class CObjectList {
public:
    CObjectList() = default;
    ~CObjectList() { DeleteAll(); }
    CObjectList(const CObjectList&) = delete;
    CObjectList& operator=(const CObjectList&) = delete;

    void Append(std::unique_ptr<CGraphicObject> object);
    // Deletes every object, first to last.
    void DeleteAll();
    // Unlinks the object and hands it back; none when it is not in this list.
    std::unique_ptr<CGraphicObject> Remove(CGraphicObject* object);

    bool IsEmpty() const { return tail_ == nullptr; }
    size_t GetCount() const { return count_; }
    CGraphicObject* First() const { return tail_ ? tail_->next_ : nullptr; }
    CGraphicObject* Tail() const { return tail_; }
    // The object after this one, or none after the tail.
    CGraphicObject* Next(const CGraphicObject* object) const
    {
        return object == tail_ ? nullptr : object->next_;
    }

    class Iterator {
    public:
        Iterator(const CObjectList* list, CGraphicObject* at)
            : list_(list)
            , at_(at)
        {
        }
        CGraphicObject& operator*() const { return *at_; }
        CGraphicObject* operator->() const { return at_; }
        Iterator& operator++()
        {
            at_ = list_->Next(at_);
            return *this;
        }
        bool operator==(const Iterator& other) const { return at_ == other.at_; }

    private:
        const CObjectList* list_;
        CGraphicObject* at_;
    };
    Iterator begin() const { return {this, First()}; }
    Iterator end() const { return {this, nullptr}; }

private:
    CGraphicObject* tail_ = nullptr;
    size_t count_ = 0;
};
