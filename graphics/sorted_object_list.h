// CSortedObjectList: graphic layers in a circular doubly linked list, sorted by Compare (the draw
// order; derived lists refine ties), owning them; it broadcasts drawing and picking in order.
#pragma once

#include "graphics/graphic_layer.h"

#include <memory>

class CSortedObjectList {
public:
    CSortedObjectList() = default;
    virtual ~CSortedObjectList() { DeleteAll(); }
    CSortedObjectList(const CSortedObjectList&) = delete;
    CSortedObjectList& operator=(const CSortedObjectList&) = delete;

    // Layer by layer from the head; stops after a layer when the observer's state is 2.
    virtual void DrawLayers(CGraphicsDevice& device, CDrawObserver* observer, bool clip);
    virtual void DrawLayersGrouped(CGraphicsDevice& device, CDrawObserver* observer, bool clip);
    virtual void CollectHits(const CPickRegion& region, CHitList& hits);
    // -1, 0 or 1 by draw order; derived lists call this first.
    virtual int Compare(const CGraphicLayer& a, const CGraphicLayer& b) const;

    // After every layer that compares equal or less; the list takes ownership.
    void Insert(std::unique_ptr<CGraphicLayer> layer);
    // Unlinks without deleting and hands the layer back; none when it is not in this list.
    std::unique_ptr<CGraphicLayer> Remove(CGraphicLayer* layer);
    void RemoveAndDelete(CGraphicLayer* layer) { Remove(layer); }
    // Deletes every layer from the last back to the first.
    void DeleteAll();
    // Re-inserts every layer, for instance after draw orders changed.
    void Resort();

    int GetCount() const { return count_; }
    CGraphicLayer* GetHead() const { return head_; }
    CGraphicLayer* GetTail() const { return head_ ? head_->prev_ : nullptr; }

private:
    void Link(CGraphicLayer* layer);

    int count_ = 0;
    CGraphicLayer* head_ = nullptr;
};

// Walks a sorted list forward or backward. Not told of changes to the list.
class CSortedObjectListIterator {
public:
    explicit CSortedObjectListIterator(const CSortedObjectList& list)
        : list_(&list)
        , current_(list.GetHead())
    {
    }

    void ResetToHead() { current_ = list_->GetHead(); }
    void ResetToTail() { current_ = list_->GetTail(); }
    // Returns the current layer and moves towards the tail; none after the tail.
    CGraphicLayer* Next();
    // Returns the current layer and moves towards the head; none after the head.
    CGraphicLayer* Previous();

private:
    const CSortedObjectList* list_;
    CGraphicLayer* current_;
};
