// CSelectionSet: the map objects the user has selected in a view, counted per layer. A drawing
// pass may replace every object of a layer, so before it the set turns its objects into their
// texts per layer name (SaveKeys) and afterwards finds the new objects with those texts again
// (RestoreKeys); between the two it holds no object pointer at all. The objects are kept in an
// array in the order of their addresses.
#pragma once

#include "mapmodel/feature_hits.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class CMapData;
class CMapFeature;
class CMapLayer;

class CSelectionSet {
public:
    // Returns whether the object was added (false: already selected). The status flag announces
    // the selection text to the status listener.
    bool Add(CMapFeature* object, bool status);
    // Adds each hit as Add does, without the status text, counting it in the layer the hits
    // give; afterwards hits holds exactly those that were added, in their order.
    void AddAll(CFeatureHits& hits);
    // The same for objects counted in their owner's layer; the objects that were added, in the
    // given order, go to added when it is given.
    void AddAll(const std::vector<CMapFeature*>& objects, std::vector<CMapFeature*>* added);
    bool Remove(CMapFeature* object, bool status);
    // The layer's count before; its objects leave the selection.
    int RemoveLayer(const CMapLayer* layer, bool status);
    // The remembered keys stay.
    void RemoveAll(bool status);
    bool Contains(const CMapFeature* object) const;
    int GetCount() const { return int(objects_.size()); }
    bool IsEmpty() const { return objects_.empty(); }
    int GetLayerCount(const CMapLayer* layer) const;

    void SaveKeys();
    // The objects of the visible layers whose texts were remembered become selected again.
    void RestoreKeys(const CMapData& map, bool status);
    void FreeKeys() { keys_.clear(); }
    bool HasKeys() const { return !keys_.empty(); }
    // The information bar's selection text: one layer by name, several by the count alone.
    std::string StatusText() const;
    // The owner learns the text by the listener; none: nobody is told.
    void SetStatusListener(std::function<void(const std::string&)> listener)
    {
        statusListener_ = std::move(listener);
    }
    void UpdateStatusText() const;

    // The layer an object is counted in: its owner.
    static CMapLayer* LayerOf(const CMapFeature& object);

private:
    friend class CSelectionIterator;
    friend class CSelectedLayerIterator;

    void CountIn(const CMapFeature& object);
    // Counts the hits in their layers.
    void CountIn(const CFeatureHits& hits);
    // AddAll for hits that are each there once (sorted: the same by address), and for hits
    // that repeat.
    void AddEachOnce(CFeatureHits& hits, std::vector<CMapFeature*> sorted);
    void AddRepeated(CFeatureHits& hits);
    // LayerOf, remembering the last owner asked about: selected objects come layer by layer.
    const CMapLayer* CountedLayerOf(const CMapFeature& object) const;

    std::vector<CMapFeature*> objects_; // ascending
    std::map<const CMapLayer*, int> layerCounts_;
    mutable const void* lastOwner_ = nullptr;
    mutable const CMapLayer* lastLayer_ = nullptr;
    std::map<std::string, std::set<std::string>> keys_;
    std::function<void(const std::string&)> statusListener_;
};

// The selected objects in the set's own order; not told of changes to the set.
class CSelectionIterator {
public:
    explicit CSelectionIterator(const CSelectionSet& set)
        : set_(&set)
        , position_(set.objects_.begin())
    {
    }
    // The next selected object, or none at the end.
    CMapFeature* Next();

private:
    const CSelectionSet* set_;
    std::vector<CMapFeature*>::const_iterator position_;
};

// The layers that have selected objects.
class CSelectedLayerIterator {
public:
    explicit CSelectedLayerIterator(const CSelectionSet& set)
        : set_(&set)
        , position_(set.layerCounts_.begin())
    {
    }
    const CMapLayer* Next();

private:
    const CSelectionSet* set_;
    std::map<const CMapLayer*, int>::const_iterator position_;
};
