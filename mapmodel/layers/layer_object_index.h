// CLayerObjectIndex: the boxes of one layer's objects, in list order and in a spatial index, so
// that a hit test or a selection looks only at the objects whose box meets its region instead
// of walking the whole layer. It answers in the layer's list order, as the walk does, and
// follows the layer lazily: objects appended since the last question are indexed at the next
// one, a removal rebuilds it, and a feature that reports a new box (through its owner) is
// indexed again.
#pragma once

#include "graphics/graphic_object.h"
#include "mapmodel/spatial_index.h"

#include <cstdint>
#include <memory>
#include <vector>

class CGraphicLayer;
class CMapFeature;
class IFeatureLayer;

class CLayerObjectIndex {
public:
    // One object of the layer at its place in the list; feature is the object as a feature, or
    // none for an object of another kind.
    struct Place {
        CGraphicObject* object = nullptr;
        CMapFeature* feature = nullptr;
    };

    // reporter is the owner that the layer's features tell of their new boxes.
    CLayerObjectIndex(const CGraphicLayer& layer, const IFeatureLayer* reporter);
    CLayerObjectIndex(const CLayerObjectIndex&) = delete;
    CLayerObjectIndex& operator=(const CLayerObjectIndex&) = delete;

    // A feature of the layer has a new box.
    void OnBoxChanged(const CMapFeature& feature);

    // Calls visit(place) for every object whose box meets the rectangle (IntersectsRect), in
    // list order.
    template <class Visit> void ForEachMeeting(const FloatRect& rect, Visit&& visit)
    {
        Refresh();
        if (ScanIsCheaper(rect)) {
            for (std::size_t i = 0; i < boxes_.size(); ++i) {
                // The objects found next are asked for their geometry: fetch them early.
                if (i + kPrefetchDistance < boxes_.size() && boxes_[i + kPrefetchDistance].Meets(rect))
                    __builtin_prefetch(places_[i + kPrefetchDistance].object);
                if (boxes_[i].Meets(rect) && places_[i].object->IntersectsRect(rect))
                    visit(places_[i]);
            }
            return;
        }
        FindInTree(rect);
        for (std::int32_t place : foundPlaces_)
            if (places_[std::size_t(place)].object->IntersectsRect(rect))
                visit(places_[std::size_t(place)]);
    }
    // The last feature in list order whose box meets the rectangle and that passes the test.
    template <class Test> CMapFeature* LastFeatureMeeting(const FloatRect& rect, Test&& test)
    {
        Refresh();
        FindInTree(rect);
        for (auto it = foundPlaces_.rbegin(); it != foundPlaces_.rend(); ++it) {
            const Place& p = places_[std::size_t(*it)];
            if (p.feature && p.object->IntersectsRect(rect) && test(*p.feature))
                return p.feature;
        }
        return nullptr;
    }

    // For checks: how many objects are indexed, and how often the index was built from scratch.
    std::size_t GetIndexedCount() const { return places_.size(); }
    int GetRebuildCount() const { return rebuilds_; }

private:
    static constexpr std::size_t kPrefetchDistance = 8;

    void Refresh();
    void Rebuild();
    void IndexFrom(CGraphicObject* first);
    void IndexPlace(std::size_t place);
    void ReindexMoved();
    // Whether a walk over the boxes in list order costs less than the tree and the sorting of
    // what it finds: for rectangles over a large part of the layer.
    bool ScanIsCheaper(const FloatRect& rect) const;
    // The places of the objects whose indexed box meets the rectangle, ascending, each once.
    void FindInTree(const FloatRect& rect);
    void PlacesInOrder();

    const CGraphicLayer& layer_;
    const IFeatureLayer* reporter_;
    // Made at the first question: a map of many small layers need not hold a tree per layer.
    std::unique_ptr<CSpatialIndex> tree_;
    // Every indexed object at its place, and its box as it is now (one that meets every
    // rectangle for an object whose box the tree cannot answer for); the tree's entries carry
    // the place.
    std::vector<Place> places_;
    std::vector<FloatRect> boxes_;
    // Places the tree cannot answer for: boxes that are not finite, and objects that do not
    // report their moves. Each question tests them directly.
    std::vector<std::int32_t> untracked_;
    FloatRect bounds_ {}; // of the finite boxes indexed
    // Features that reported a new box since the last question.
    std::vector<const CGraphicObject*> moved_;
    // Entries whose object has been indexed again with another box.
    std::size_t staleEntries_ = 0;
    bool built_ = false;
    std::uint64_t removalCount_ = 0;
    CGraphicObject* lastIndexed_ = nullptr;
    int rebuilds_ = 0;
    // The places of the last question, and the marks by place that put many of them in order.
    std::vector<std::int32_t> foundPlaces_;
    std::vector<std::uint8_t> marks_;
};
