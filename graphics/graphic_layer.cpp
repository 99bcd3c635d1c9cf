/*
 * Draws a layer's objects in list order and gathers those a pick region hits, both by walking the
 * same filtering iterator. Draw and DrawGrouped meet in DrawObjects, which asks the observer once
 * before the layer and again for each object that passes the filter. The observer's default
 * answers come from its stored state, so one value can steer a whole walk.
 */
#include "graphics/graphic_layer.h"

#include "graphics/draw_observer.h"
#include "graphics/graphics_device.h"
#include "graphics/hit_list.h"
#include "graphics/pick_region.h"
#include "graphics/sorted_object_list.h"

int CDrawObserver::BeforeLayer(CGraphicLayer&)
{
    return state_;
}

int CDrawObserver::OnObject(CGraphicObject&, CGraphicLayer&)
{
    return state_;
}

int CDrawObserver::AfterLayer(CGraphicLayer&)
{
    return state_;
}

CGraphicLayer::~CGraphicLayer()
{
    // Remove hands back an owning pointer to this very layer; release() lets go of it, since
    // destroying it here would delete the layer a second time.
    if (list_)
        list_->Remove(this).release();
}

int CGraphicLayer::SetVisible(int visible)
{
    int previous = visible_;
    visible_ = visible;
    return previous;
}

int CGraphicLayer::SetSelectable(int selectable)
{
    int previous = selectable_;
    selectable_ = selectable;
    return previous;
}

float CGraphicLayer::SetDrawOrder(float order)
{
    float previous = drawOrder_;
    drawOrder_ = order;
    return previous;
}

void CGraphicLayer::Draw(CGraphicsDevice& device, CDrawObserver* observer, bool clip)
{
    if (!IsVisible())
        return;
    DrawObjects(device, observer, clip, false);
}

void CGraphicLayer::DrawGrouped(CGraphicsDevice& device, CDrawObserver* observer, bool clip)
{
    DrawObjects(device, observer, clip, true);
}

void CGraphicLayer::DrawObjects(CGraphicsDevice& device, CDrawObserver* observer, bool clip, bool grouped)
{
    // A nonzero answer skips the layer entirely, AfterLayer included.
    if (observer && observer->BeforeLayer(*this) != 0)
        return;
    CGraphicLayerIterator it(*this);
    const FloatRect clipRect = device.GetClipRect();
    if (clip)
        it.SetFilter(&clipRect);
    while (CGraphicObject* object = it.Next()) {
        int v = observer ? observer->OnObject(*object, *this) : CDrawObserver::kDraw;
        if (v == CDrawObserver::kSkip)
            continue;
        // Any answer other than draw or skip ends the walk at once, without AfterLayer.
        if (v != CDrawObserver::kDraw)
            return;
        if (grouped)
            object->DrawGrouped(device, clip);
        else
            object->Draw(device, clip);
    }
    if (observer)
        observer->AfterLayer(*this);
}

void CGraphicLayer::CollectHits(const CPickRegion& region, CHitList& hits)
{
    if (!IsSelectable())
        return;
    FloatRect box {};
    region.GetBoundingBox(box);
    CGraphicLayerIterator it(*this);
    // The region's box is a coarse first test; HitTest then decides.
    it.SetFilter(&box);
    while (CGraphicObject* object = it.Next())
        if (object->HitTest(region))
            hits.Add(object, this);
}

void CGraphicLayerIterator::SetFilter(const FloatRect* rect)
{
    filtered_ = rect != nullptr;
    if (rect)
        filter_ = *rect;
}

CGraphicObject* CGraphicLayerIterator::Next()
{
    while (CGraphicObject* object = next_) {
        // The successor is read while the object is still linked. Removing that successor instead
        // would leave next_ pointing outside the list.
        next_ = layer_->Objects().Next(object);
        if (!filtered_ || object->IntersectsRect(filter_))
            return object;
    }
    return nullptr;
}
