// CLayerObjectIndex: the boxes of one layer's objects, in list order and in a spatial index, so
// that a hit test or a selection looks only at the objects whose box meets its region instead
// of walking the whole layer. It answers in the layer's list order, as the walk does, and
// follows the layer lazily: objects appended since the last question are indexed at the next
// one, a removal rebuilds it, and a feature that reports a new box (through its owner) is
// indexed again.
//
// For plain rectangle regions each entry also keeps what the object's hit test answers to every
// rectangle that holds its box (found out when the object is indexed, while it is at hand): a
// selection by a large rectangle takes the objects inside it without testing their geometry.
#pragma once

#include "graphics/graphic_object.h"
#include "graphics/held_box_pick_region.h"
#include "graphics/pick_region.h"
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
    // Calls visit(place, reported) for every object the region hits, in list order; only for
    // features when featuresOnly. reported: the object is a feature that reports to this index.
    // Before them expect(count) is told how many there can be at most.
    template <class Visit, class Expect>
    void ForEachHit(const CPickRegion& region, bool featuresOnly, Visit&& visit, Expect&& expect)
    {
        FloatRect box {};
        region.GetBoundingBox(box);
        const FloatRect rect = box;
        Refresh();
        const bool plainRect = AsPlainRectRegion(region) != nullptr;
        const int shift = region.IsCentreOnly() ? kCentreOnlyShift : 0;
        const auto answer = [&](std::size_t i) __attribute__((always_inline))
        {
            const Place& p = places_[i];
            if (featuresOnly && !p.feature)
                return;
            if (plainRect && rect.Holds(boxes_[i])) {
                const std::uint8_t held = std::uint8_t((states_[i] >> shift) & kAnswerMask);
                if (held != kHeldDepends) {
                    if (held == kHeldHit)
                        visit(p, IsReported(i));
                    return;
                }
            }
            if (p.object->IntersectsRect(rect) && p.object->HitTest(region))
                visit(p, IsReported(i));
        };
        if (ScanIsCheaper(rect)) {
            expect(boxes_.size());
            if (plainRect) {
                // Most boxes a rectangle this large meets it holds: their kept answers decide.
                const FloatRect* boxes = boxes_.data();
                const std::uint8_t* states = states_.data();
                const std::size_t count = boxes_.size();
                for (std::size_t i = 0; i < count; ++i) {
                    const FloatRect b = boxes[i];
                    if (!b.Meets(rect))
                        continue;
                    if (rect.Holds(b)) {
                        const auto held = std::uint8_t((states[i] >> shift) & kAnswerMask);
                        // A held hit is a feature that reports here (nothing else keeps one).
                        if (held == kHeldHit) {
                            visit(places_[i], true);
                            continue;
                        }
                        if (held != kHeldDepends)
                            continue;
                    }
                    answer(i);
                }
                return;
            }
            for (std::size_t i = 0; i < boxes_.size(); ++i) {
                // The objects found next are asked for their geometry: fetch them early. (A
                // plain rectangle this large answers most by their held answers.)
                const std::size_t ahead = i + kPrefetchDistance;
                if (!plainRect && ahead < boxes_.size() && boxes_[ahead].Meets(rect))
                    __builtin_prefetch(places_[ahead].object);
                if (boxes_[i].Meets(rect))
                    answer(i);
            }
            return;
        }
        FindInTree(rect);
        expect(foundPlaces_.size());
        for (std::int32_t place : foundPlaces_)
            answer(std::size_t(place));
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

    bool IsReported(std::size_t place) const { return (states_[place] & kReported) != 0; }
    // The state bits of a place: what its object answers to every plain rectangle region
    // holding its box, in each mode, and whether the object is a feature that reports to this
    // index.
    static constexpr int kCentreOnlyShift = 2;
    static constexpr std::uint8_t kAnswerMask = 3;
    static constexpr std::uint8_t kReported = 1 << 4;
    static constexpr std::uint8_t kHeldHit = std::uint8_t(HeldBoxHit::Hit);
    static constexpr std::uint8_t kHeldDepends = std::uint8_t(HeldBoxHit::Depends);
    // The held answers of the object in both modes, as state bits.
    static std::uint8_t HeldAnswers(const CGraphicObject& object, const FloatRect& box);

    void Refresh();
    void Rebuild();
    void IndexFrom(CGraphicObject* first);
    void IndexPlace(std::size_t place);
    // The object's box and held answers, as they are now.
    void MeasurePlace(std::size_t place);
    // The measured box into the tree, or among the untracked places.
    void EnterPlace(std::size_t place);
    void LoadPlaces(std::size_t start);
    void Track(std::size_t place, bool first);
    void Untrack(std::size_t place);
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
    std::vector<std::uint8_t> states_;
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
