#include "mapmodel/layers/layer_object_index.h"

#include "graphics/graphic_layer.h"
#include "mapmodel/map_feature.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace {

// Below this many candidates per indexed object, sorting them is cheaper than marking.
constexpr std::size_t kMarkShare = 16;
// A rectangle over more than this share of the layer's bounds is answered by the scan.
constexpr double kScanShare = 1.0 / 16;

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// The stored box of an object the tree does not hold: it meets every rectangle.
constexpr FloatRect kEverywhere {-kInfinity, -kInfinity, kInfinity, kInfinity};

double Area(const FloatRect& r)
{
    return (double(r.x1) - r.x0) * (double(r.y1) - r.y0);
}

} // namespace

CLayerObjectIndex::CLayerObjectIndex(const CGraphicLayer& layer, const IFeatureLayer* reporter)
    : layer_(layer)
    , reporter_(reporter)
{
}

void CLayerObjectIndex::OnBoxChanged(const CMapFeature& feature)
{
    if (!built_)
        return;
    moved_.push_back(&feature);
    // A layer being refilled moves everything: building again is cheaper than following.
    if (moved_.size() > places_.size() + 64)
        built_ = false;
}

void CLayerObjectIndex::Refresh()
{
    if (!built_ || removalCount_ != layer_.GetRemovalCount()) {
        Rebuild();
        return;
    }
    ReindexMoved();
    if (staleEntries_ > places_.size()) {
        Rebuild();
        return;
    }
    if (places_.size() != std::size_t(layer_.GetCount()))
        IndexFrom(lastIndexed_ ? layer_.Objects().Next(lastIndexed_) : layer_.Objects().First());
}

void CLayerObjectIndex::Rebuild()
{
    ++rebuilds_;
    if (!tree_)
        tree_ = std::make_unique<CSpatialIndex>();
    tree_->Reset();
    places_.clear();
    boxes_.clear();
    states_.clear();
    untracked_.clear();
    moved_.clear();
    bounds_ = {};
    staleEntries_ = 0;
    lastIndexed_ = nullptr;
    removalCount_ = layer_.GetRemovalCount();
    built_ = true;
    places_.reserve(std::size_t(layer_.GetCount()));
    boxes_.reserve(std::size_t(layer_.GetCount()));
    states_.reserve(std::size_t(layer_.GetCount()));
    IndexFrom(layer_.Objects().First());
}

// The objects are measured in one pass and entered in the tree in a second: each is asked for
// its box and its held answers while it is at hand, without the tree's nodes in between.
void CLayerObjectIndex::IndexFrom(CGraphicObject* first)
{
    const std::size_t start = places_.size();
    for (CGraphicObject* object = first; object; object = layer_.Objects().Next(object)) {
        places_.push_back({object, dynamic_cast<CMapFeature*>(object)});
        boxes_.emplace_back();
        states_.push_back(0);
        MeasurePlace(places_.size() - 1);
        lastIndexed_ = object;
    }
    if (tree_->GetEntryCount() == 0) {
        LoadPlaces(start);
        return;
    }
    for (std::size_t place = start; place < places_.size(); ++place)
        EnterPlace(place);
}

// An empty tree takes the places at once, packed, instead of one insertion each.
void CLayerObjectIndex::LoadPlaces(std::size_t start)
{
    std::vector<CSpatialIndex::Shape> shapes;
    shapes.reserve(places_.size() - start);
    for (std::size_t place = start; place < places_.size(); ++place) {
        if (IsReported(place) && IsFinite(boxes_[place]))
            shapes.push_back({boxes_[place], places_[place].object, std::int32_t(place)});
        else
            Untrack(place);
    }
    tree_->LoadShapes(shapes);
    for (std::size_t i = 0; i < shapes.size(); ++i)
        Track(std::size_t(shapes[i].place), i == 0);
}

void CLayerObjectIndex::IndexPlace(std::size_t place)
{
    MeasurePlace(place);
    EnterPlace(place);
}

void CLayerObjectIndex::MeasurePlace(std::size_t place)
{
    const Place& p = places_[place];
    FloatRect box {};
    p.object->GetBoundingBox(box);
    boxes_[place] = box;
    const bool reports = p.feature && p.feature->GetOwner() == reporter_;
    states_[place] = reports ? std::uint8_t(kReported | HeldAnswers(*p.object, box.Normalised())) : 0;
}

void CLayerObjectIndex::EnterPlace(std::size_t place)
{
    if (IsReported(place) && tree_->InsertShape(boxes_[place], places_[place].object, std::int32_t(place)))
        Track(place, tree_->GetEntryCount() == 1);
    else
        Untrack(place);
}

// The place's box is in the tree: it is kept normalised and counts for the bounds.
void CLayerObjectIndex::Track(std::size_t place, bool first)
{
    boxes_[place] = boxes_[place].Normalised();
    bounds_ = first ? boxes_[place] : UnionRect(bounds_, boxes_[place]);
}

// The tree cannot answer for the place: every question tests it directly.
void CLayerObjectIndex::Untrack(std::size_t place)
{
    boxes_[place] = kEverywhere;
    states_[place]
        = std::uint8_t((states_[place] & kReported) | kHeldDepends | kHeldDepends << kCentreOnlyShift);
    untracked_.push_back(std::int32_t(place));
}

std::uint8_t CLayerObjectIndex::HeldAnswers(const CGraphicObject& object, const FloatRect& box)
{
    const auto full = std::uint8_t(HitWhenBoxHeld(object, box, false));
    const auto centreOnly = std::uint8_t(HitWhenBoxHeld(object, box, true));
    return std::uint8_t(full | centreOnly << kCentreOnlyShift);
}

// The moved features get a second entry with their new box; the old one stays in the tree and
// is passed over by the test of the object's own box.
void CLayerObjectIndex::ReindexMoved()
{
    if (moved_.empty())
        return;
    const std::unordered_set<const CGraphicObject*> moved(moved_.begin(), moved_.end());
    moved_.clear();
    for (std::size_t place = 0; place < places_.size(); ++place)
        if (moved.contains(places_[place].object)) {
            IndexPlace(place);
            ++staleEntries_;
        }
}

bool CLayerObjectIndex::ScanIsCheaper(const FloatRect& rect) const
{
    if (!IsFinite(rect) || tree_->GetEntryCount() == 0)
        return true;
    const FloatRect r = rect.Normalised();
    const FloatRect common {std::max(r.x0, bounds_.x0), std::max(r.y0, bounds_.y0),
        std::min(r.x1, bounds_.x1), std::min(r.y1, bounds_.y1)};
    if (common.x0 > common.x1 || common.y0 > common.y1)
        return false;
    return Area(common) > kScanShare * Area(bounds_);
}

void CLayerObjectIndex::FindInTree(const FloatRect& rect)
{
    foundPlaces_.assign(untracked_.begin(), untracked_.end());
    if (!IsFinite(rect)) {
        // A box that is not finite meets what the comparisons say: every object is asked.
        for (std::size_t place = 0; place < places_.size(); ++place)
            foundPlaces_.push_back(std::int32_t(place));
        return;
    }
    tree_->ForEachMeeting(
        rect.Normalised(), [this](const CSpatialIndexEntry& entry) { foundPlaces_.push_back(entry.place); });
    PlacesInOrder();
}

// In list order and each place once (an object may have been found through an old and a new
// entry, or be untracked as well).
void CLayerObjectIndex::PlacesInOrder()
{
    if (foundPlaces_.size() * kMarkShare < places_.size()) {
        std::sort(foundPlaces_.begin(), foundPlaces_.end());
        foundPlaces_.erase(std::unique(foundPlaces_.begin(), foundPlaces_.end()), foundPlaces_.end());
        return;
    }
    marks_.assign(places_.size(), 0);
    for (std::int32_t place : foundPlaces_)
        marks_[std::size_t(place)] = 1;
    foundPlaces_.clear();
    for (std::size_t place = 0; place < marks_.size(); ++place)
        if (marks_[place])
            foundPlaces_.push_back(std::int32_t(place));
}
