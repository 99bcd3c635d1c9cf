#include "app/view/selection_set.h"

#include "app/view/map_view_services.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_data.h"
#include "mapmodel/map_feature.h"
#include "platform/messages/resource_text.h"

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

} // namespace

CMapLayer* CSelectionSet::LayerOf(const CMapFeature& object)
{
    return dynamic_cast<CMapLayer*>(object.GetOwner());
}

bool CSelectionSet::Add(CMapFeature* object, bool status)
{
    if (!object || !objects_.emplace(object, true).second)
        return false;
    ++layerCounts_[LayerOf(*object)];
    if (status)
        UpdateStatusText();
    return true;
}

bool CSelectionSet::Remove(CMapFeature* object, bool status)
{
    if (!objects_.erase(object))
        return false;
    const auto count = layerCounts_.find(LayerOf(*object));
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
    std::erase_if(objects_, [&](const auto& entry) { return LayerOf(*entry.first) == layer; });
    if (status)
        UpdateStatusText();
    return removed;
}

void CSelectionSet::RemoveAll(bool status)
{
    objects_.clear();
    layerCounts_.clear();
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
    return (position_++)->first;
}

const CMapLayer* CSelectedLayerIterator::Next()
{
    if (position_ == set_->layerCounts_.end())
        return nullptr;
    return (position_++)->first;
}
