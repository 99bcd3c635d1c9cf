// The label pass that follows every screen drawing: all visible layers reserve their symbols'
// space front to back, then all visible layers place their labels from the top layer down, so
// that the labels of the top layers win. The map data runs it over its layers through
// ILabelPassLayer; the label objects themselves are the layers' business.
#pragma once

#include "mapmodel/label_placer.h"

#include <span>

class ILabelPassLayer {
public:
    virtual ~ILabelPassLayer() = default;

    virtual bool IsVisible() const = 0;
    // Registers the space the layer's symbols keep free of other labels.
    virtual void ReserveLabelSpace(CLabelPlacer& placer) = 0;
    virtual void PlaceLabels(CLabelPlacer& placer) = 0;
};

// Whether a long pass may go on: a main frame exists and no cancel was asked for.
bool LabelPassMayGoOn();

// Runs the pass over the layers in draw order, after clearing the index. It stops after a
// layer when there is no main frame, a cancel was asked for or the monitor cancelled a label,
// and returns false then; true when it ran to the end.
bool RunLabelPass(
    std::span<ILabelPassLayer* const> layers, CSpatialIndex& index, CLabelPlacer::BoundsReport report = {});
