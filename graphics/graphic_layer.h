// CGraphicLayer: a named list of graphic objects with visible and selectable flags and a draw-order
// key. It draws its objects, optionally only those meeting the device's clip rectangle, under a
// draw observer, and collects the objects a pick region hits.
#pragma once

#include "graphics/object_list.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class CDrawObserver;
class CGraphicsDevice;
class CHitList;
class CPickRegion;
class CSortedObjectList;

class CGraphicLayer {
public:
    CGraphicLayer() = default;
    // A layer deleted while still in a sorted list leaves the list first.
    virtual ~CGraphicLayer();
    CGraphicLayer(const CGraphicLayer&) = delete;
    CGraphicLayer& operator=(const CGraphicLayer&) = delete;

    static std::unique_ptr<CGraphicLayer> CreateObject() { return std::make_unique<CGraphicLayer>(); }

    virtual int IsVisible() const { return visible_; }
    virtual int IsSelectable() const { return selectable_; }
    // observer may be null; with clip set only objects meeting the clip rectangle are considered.
    virtual void Draw(CGraphicsDevice& device, CDrawObserver* observer, bool clip);
    // As Draw, for a grouping device, and whether or not the layer is visible.
    virtual void DrawGrouped(CGraphicsDevice& device, CDrawObserver* observer, bool clip);
    virtual void CollectHits(const CPickRegion& region, CHitList& hits);

    void SetName(std::string_view name) { name_ = std::string(name); }
    void SetDescription(std::string_view description) { description_ = std::string(description); }
    std::string_view GetName() const { return name_ ? std::string_view(*name_) : std::string_view(); }
    std::string_view GetDescription() const
    {
        return description_ ? std::string_view(*description_) : std::string_view();
    }
    bool HasName() const { return name_.has_value(); }

    // Each returns the previous value. A new draw order does not move a layer that is in a sorted
    // list: the caller removes and inserts it again, or re-sorts the list.
    int SetVisible(int visible);
    int SetSelectable(int selectable);
    float SetDrawOrder(float order);
    float GetDrawOrder() const { return drawOrder_; }

    void Append(std::unique_ptr<CGraphicObject> object) { objects_.Append(std::move(object)); }
    // Unlinks an object so that the caller may delete it; none when it is not in this layer.
    std::unique_ptr<CGraphicObject> Remove(CGraphicObject* object)
    {
        std::unique_ptr<CGraphicObject> removed = objects_.Remove(object);
        if (removed)
            ++removals_;
        return removed;
    }
    void DeleteAll()
    {
        objects_.DeleteAll();
        ++removals_;
    }
    int GetCount() const { return int(objects_.GetCount()); }
    const CObjectList& Objects() const { return objects_; }
    // Counts the calls that took objects out (Remove, DeleteAll), so that what follows the list
    // can tell whether it only grew since it last looked.
    std::uint64_t GetRemovalCount() const { return removals_; }

    CGraphicLayer* GetNextLink() const { return next_; }
    CGraphicLayer* GetPrevLink() const { return prev_; }
    void SetNextLink(CGraphicLayer* layer) { next_ = layer; }
    void SetPrevLink(CGraphicLayer* layer) { prev_ = layer; }

private:
    friend class CSortedObjectList;
    void DrawObjects(CGraphicsDevice& device, CDrawObserver* observer, bool clip, bool grouped);

    std::optional<std::string> name_;
    std::optional<std::string> description_;
    int visible_ = 1;
    int selectable_ = 1;
    float drawOrder_ = 1.0f;
    CObjectList objects_;
    std::uint64_t removals_ = 0;
    CGraphicLayer* next_ = nullptr;
    CGraphicLayer* prev_ = nullptr;
    // The sorted list the layer is in, so that removal can check membership.
    CSortedObjectList* list_ = nullptr;
};

// Iterates one layer's objects in list order, optionally only those whose box meets a rectangle.
// It moves past an object before returning it, so the caller may remove (CGraphicLayer::Remove)
// and delete the object it was just given and go on.
class CGraphicLayerIterator {
public:
    explicit CGraphicLayerIterator(const CGraphicLayer& layer)
        : layer_(&layer)
    {
        Reset();
    }

    void Reset() { next_ = layer_->Objects().First(); }
    // nullptr removes the filter.
    void SetFilter(const FloatRect* rect);
    CGraphicObject* Next();

private:
    const CGraphicLayer* layer_;
    bool filtered_ = false;
    FloatRect filter_ {};
    CGraphicObject* next_ = nullptr;
};
