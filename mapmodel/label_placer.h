// CLabelPlacer: the step of the label pass that every labelling layer shares. A candidate label
// is its text box; one that overlaps a shape of another owner in the spatial index is dropped;
// a free one is reported to the drawing's progress monitor, whose non-zero answer cancels the
// rest of the pass, and otherwise takes its space in the index. The layer then adds the label's
// text object and draws it.
#pragma once

#include "mapmodel/spatial_index.h"

#include <array>
#include <functional>
#include <span>

class CGraphicObject;

class CLabelPlacer {
public:
    using Quad = std::array<FloatPoint, 4>;
    // The monitor's report of a placed label's box: 0 goes on, anything else cancels the pass.
    using BoundsReport = std::function<int(LabelQuad)>;
    // Told of each placed candidate by its position in the list the layer gave.
    using PlacedCall = std::function<void(int candidate)>;

    enum class Outcome { kPlaced, kOverlaps, kCancelled };

    explicit CLabelPlacer(CSpatialIndex& index, BoundsReport report = {});

    // Space a symbol keeps free of labels (other than its own feature's).
    void ReserveSpace(const FloatRect& box, const CGraphicObject* owner);
    Outcome TryCandidate(LabelQuad box, const CGraphicObject* owner);
    // Tries the candidates in order and places the first free one; the rest are not tried.
    // Returns its position, or -1 when none was free or the pass was cancelled.
    int PlaceFirstFree(
        std::span<const Quad> candidates, const CGraphicObject* owner, const PlacedCall& placed = {});
    // Places every free candidate (the pieces of a clipped line each get their label). Returns
    // how many were placed.
    int PlaceEveryFree(
        std::span<const Quad> candidates, const CGraphicObject* owner, const PlacedCall& placed = {});

    bool IsCancelled() const { return cancelled_; }
    int GetPlacedCount() const { return placedCount_; }
    CSpatialIndex& GetIndex() { return index_; }

private:
    CSpatialIndex& index_;
    BoundsReport report_;
    bool cancelled_ = false;
    int placedCount_ = 0;
};
