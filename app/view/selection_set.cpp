#include "app/view/selection_set.h"

#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_data.h"
#include "mapmodel/map_feature.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/resource_text.h"

#include <algorithm>
#include <functional>
#include <span>

namespace {

// An object is known again after a pass by its description text; one without it by its name,
// one without either by its place in its layer. (Many objects have no description: by that
// alone, one of them selected would come back as all of them.)
std::string KeyOf(const CMapFeature& object, int place)
{
    if (!object.GetDescription().empty())
        return "d" + std::string(object.GetDescription());
    if (!object.GetName().empty())
        return "n" + std::string(object.GetName());
    return "#" + std::to_string(place);
}

// The order of the array: the total order of pointers that std::less gives.
constexpr std::less<const CMapFeature*> kBefore;

// The objects in ascending order of address, for objects that come in few rising runs (a layer's
// objects mostly lie in memory in the order they were made): the runs are merged block by
// block, each block copied at once.
std::vector<CMapFeature*> ByAddress(const std::vector<CMapFeature*>& objects)
{
    using Run = std::span<CMapFeature* const>;
    std::vector<Run> runs;
    std::size_t start = 0;
    for (std::size_t i = 1; i <= objects.size(); ++i)
        if (i == objects.size() || kBefore(objects[i], objects[i - 1])) {
            runs.push_back(Run(objects).subspan(start, i - start));
            start = i;
        }
    std::vector<CMapFeature*> sorted;
    sorted.reserve(objects.size());
    // A heap of the runs by their first objects, the least on top.
    const auto later = [](const Run& a, const Run& b) { return kBefore(b.front(), a.front()); };
    std::make_heap(runs.begin(), runs.end(), later);
    while (runs.size() > 1) {
        std::pop_heap(runs.begin(), runs.end(), later);
        Run& least = runs.back();
        // At least one object each time, also where two runs begin with the same.
        const auto stop = std::lower_bound(least.begin() + 1, least.end(), runs.front().front(), kBefore);
        sorted.insert(sorted.end(), least.begin(), stop);
        least = least.subspan(std::size_t(stop - least.begin()));
        if (least.empty())
            runs.pop_back();
        else
            std::push_heap(runs.begin(), runs.end(), later);
    }
    if (!runs.empty())
        sorted.insert(sorted.end(), runs.front().begin(), runs.front().end());
    return sorted;
}

// A stable sort by address that merges the rising runs the objects come in: a layer's objects
// mostly lie in memory in the order they were made.
void SortByAddressKeepingOrder(std::vector<std::pair<CMapFeature*, std::size_t>>& objects)
{
    const auto byAddress = [](const auto& a, const auto& b) { return kBefore(a.first, b.first); };
    std::vector<std::size_t> runs {0};
    for (std::size_t i = 1; i < objects.size(); ++i)
        if (byAddress(objects[i], objects[i - 1]))
            runs.push_back(i);
    runs.push_back(objects.size());
    while (runs.size() > 2) {
        std::vector<std::size_t> merged {0};
        for (std::size_t r = 2; r < runs.size(); r += 2) {
            std::inplace_merge(objects.begin() + std::ptrdiff_t(runs[r - 2]),
                objects.begin() + std::ptrdiff_t(runs[r - 1]), objects.begin() + std::ptrdiff_t(runs[r]),
                byAddress);
            merged.push_back(runs[r]);
        }
        if (merged.back() != objects.size())
            merged.push_back(objects.size());
        runs = std::move(merged);
    }
}

} // namespace

CMapLayer* CSelectionSet::LayerOf(const CMapFeature& object)
{
    return dynamic_cast<CMapLayer*>(object.GetOwner());
}

const CMapLayer* CSelectionSet::CountedLayerOf(const CMapFeature& object) const
{
    if (object.GetOwner() != lastOwner_) {
        lastOwner_ = object.GetOwner();
        lastLayer_ = LayerOf(object);
    }
    return lastLayer_;
}

void CSelectionSet::CountIn(const CMapFeature& object)
{
    ++layerCounts_[CountedLayerOf(object)];
}

bool CSelectionSet::Contains(const CMapFeature* object) const
{
    return std::binary_search(objects_.begin(), objects_.end(), object, kBefore);
}

bool CSelectionSet::Add(CMapFeature* object, bool status)
{
    if (!object)
        return false;
    // Objects mostly come in the order of their addresses: the end is tried first.
    auto at = objects_.empty() || kBefore(objects_.back(), object)
        ? objects_.end()
        : std::lower_bound(objects_.begin(), objects_.end(), object, kBefore);
    if (at != objects_.end() && *at == object)
        return false;
    objects_.insert(at, object);
    CountIn(*object);
    if (status)
        UpdateStatusText();
    return true;
}

void CSelectionSet::CountIn(const CFeatureHits& hits)
{
    std::size_t start = 0;
    for (const CFeatureHits::Run& run : hits.Runs()) {
        layerCounts_[run.layer] += int(run.end - start);
        start = run.end;
    }
}

void CSelectionSet::AddAll(CFeatureHits& hits)
{
    std::vector<CMapFeature*> sorted = ByAddress(hits.Features());
    if (std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end())
        AddEachOnce(hits, std::move(sorted));
    else
        AddRepeated(hits);
    CountIn(hits);
}

// The hits already selected leave hits and sorted; the others are merged into the array from
// its end.
void CSelectionSet::AddEachOnce(CFeatureHits& hits, std::vector<CMapFeature*> sorted)
{
    if (objects_.empty()) {
        objects_ = std::move(sorted);
        return;
    }
    // KeepIf asks for an index before it moves anything into it.
    const std::vector<CMapFeature*>& features = hits.Features();
    hits.KeepIf([&](std::size_t i) { return !Contains(features[i]); });
    std::erase_if(sorted, [this](const CMapFeature* object) { return Contains(object); });
    const std::size_t oldCount = objects_.size();
    objects_.resize(oldCount + sorted.size());
    auto out = objects_.end(), left = objects_.begin() + std::ptrdiff_t(oldCount);
    for (auto right = sorted.end(); right != sorted.begin();)
        *--out = left != objects_.begin() && kBefore(*(right - 1), *(left - 1)) ? *--left : *--right;
}

// The first of each repeated object in the given order is the one added.
void CSelectionSet::AddRepeated(CFeatureHits& hits)
{
    // The objects by address, each with its place in the given order.
    const std::vector<CMapFeature*>& objects = hits.Features();
    std::vector<std::pair<CMapFeature*, std::size_t>> incoming;
    incoming.reserve(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i)
        incoming.emplace_back(objects[i], i);
    SortByAddressKeepingOrder(incoming);
    std::vector<bool> isNew(objects.size(), false);
    std::vector<CMapFeature*> merged;
    merged.reserve(objects_.size() + incoming.size());
    auto old = objects_.begin();
    for (const auto& [object, place] : incoming) {
        while (old != objects_.end() && kBefore(*old, object))
            merged.push_back(*old++);
        if ((old != objects_.end() && *old == object) || (!merged.empty() && merged.back() == object))
            continue;
        merged.push_back(object);
        isNew[place] = true;
    }
    merged.insert(merged.end(), old, objects_.end());
    objects_ = std::move(merged);
    hits.KeepIf([&](std::size_t i) { return isNew[i]; });
}

void CSelectionSet::AddAll(const std::vector<CMapFeature*>& objects, std::vector<CMapFeature*>* added)
{
    CFeatureHits hits;
    for (CMapFeature* object : objects)
        if (object)
            hits.Add(object, CountedLayerOf(*object));
    AddAll(hits);
    if (added)
        added->insert(added->end(), hits.Features().begin(), hits.Features().end());
}

bool CSelectionSet::Remove(CMapFeature* object, bool status)
{
    const auto at = std::lower_bound(objects_.begin(), objects_.end(), object, kBefore);
    if (at == objects_.end() || *at != object)
        return false;
    objects_.erase(at);
    const auto count = layerCounts_.find(CountedLayerOf(*object));
    if (count != layerCounts_.end() && --count->second <= 0)
        layerCounts_.erase(count);
    if (status)
        UpdateStatusText();
    return true;
}

int CSelectionSet::RemoveLayer(const CMapLayer* layer, bool status)
{
    lastOwner_ = nullptr; // the layer may go next, its address taken by another owner
    const auto count = layerCounts_.find(layer);
    if (count == layerCounts_.end())
        return 0;
    const int removed = count->second;
    layerCounts_.erase(count);
    std::erase_if(objects_, [&](const CMapFeature* object) { return CountedLayerOf(*object) == layer; });
    if (status)
        UpdateStatusText();
    return removed;
}

void CSelectionSet::RemoveAll(bool status)
{
    objects_.clear();
    layerCounts_.clear();
    lastOwner_ = nullptr;
    if (status)
        UpdateStatusText();
}

int CSelectionSet::GetLayerCount(const CMapLayer* layer) const
{
    const auto count = layerCounts_.find(layer);
    return count == layerCounts_.end() ? 0 : count->second;
}

void CSelectionSet::SaveKeys()
{
    FreeKeys();
    for (const auto& [layer, count] : layerCounts_) {
        if (!layer)
            continue;
        std::set<std::string>& keys = keys_[layer->GetSettings().name];
        CLayerChildIterator objects(*layer);
        int place = 0;
        while (CMapFeature* object = objects.Next()) {
            if (Contains(object))
                keys.insert(KeyOf(*object, place));
            ++place;
        }
    }
    layerCounts_.clear();
    objects_.clear();
    lastOwner_ = nullptr;
}

void CSelectionSet::RestoreKeys(const CMapData& map, bool status)
{
    CLayerIterator layers(map);
    while (CMapLayer* layer = layers.Next()) {
        const auto keys = keys_.find(layer->GetSettings().name);
        if (!layer->IsVisible() || keys == keys_.end())
            continue;
        CLayerChildIterator objects(*layer);
        int place = 0;
        while (CMapFeature* object = objects.Next())
            if (keys->second.count(KeyOf(*object, place++)))
                Add(object, false);
    }
    FreeKeys();
    if (status)
        UpdateStatusText();
}

std::string CSelectionSet::StatusText() const
{
    const std::string count = std::to_string(objects_.size());
    if (layerCounts_.size() == 1 && layerCounts_.begin()->first)
        return FormatResourceString(
            kMsgSelectedInLayerText, {count, layerCounts_.begin()->first->GetSettings().name});
    return FormatResourceString(kMsgSelectedText, {count});
}

void CSelectionSet::UpdateStatusText() const
{
    if (statusListener_)
        statusListener_(StatusText());
}

CMapFeature* CSelectionIterator::Next()
{
    if (position_ == set_->objects_.end())
        return nullptr;
    return *position_++;
}

const CMapLayer* CSelectedLayerIterator::Next()
{
    if (position_ == set_->layerCounts_.end())
        return nullptr;
    return (position_++)->first;
}
