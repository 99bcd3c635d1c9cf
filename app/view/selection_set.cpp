#include "app/view/selection_set.h"

#include "app/view/map_view_services.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_data.h"
#include "mapmodel/map_feature.h"
#include "platform/messages/resource_text.h"

#include <algorithm>
#include <functional>

namespace {

// %1 the number of objects, %2 the layer's name.
constexpr int kSelectedInLayerText = 62178;
constexpr int kSelectedText = 62179;
// The information bar's pane of the selection.
constexpr int kSelectionPane = 1;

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

void CSelectionSet::AddAll(const std::vector<CMapFeature*>& objects, std::vector<CMapFeature*>* added)
{
    // The objects by address, each with its place in the given order.
    std::vector<std::pair<CMapFeature*, std::size_t>> incoming;
    incoming.reserve(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (objects[i])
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
    // Counted in the given order, in which a layer's objects come together.
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (isNew[i]) {
            CountIn(*objects[i]);
            if (added)
                added->push_back(objects[i]);
        }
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
    const auto count = layerCounts_.find(layer);
    if (count == layerCounts_.end())
        return 0;
    const int removed = count->second;
    layerCounts_.erase(count);
    std::erase_if(objects_, [&](const CMapFeature* object) { return CountedLayerOf(*object) == layer; });
    lastOwner_ = nullptr; // the layer may go next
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
            kSelectedInLayerText, {count, layerCounts_.begin()->first->GetSettings().name});
    return FormatResourceString(kSelectedText, {count});
}

void CSelectionSet::UpdateStatusText() const
{
    if (IMapViewFrame* frame = GetMapViewFrame())
        frame->SetInfoText(kSelectionPane, StatusText());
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
