/*
 * Tests candidate label boxes against the spatial index and inserts the free ones. Both list
 * methods go through TryCandidate and so share its count and its cancel flag. The flag is not
 * reset, so after a cancel the placer refuses every further candidate.
 */
#include "mapmodel/label_placer.h"

CLabelPlacer::CLabelPlacer(CSpatialIndex& index, BoundsReport report)
    : index_(index)
    , report_(std::move(report))
{
}

void CLabelPlacer::ReserveSpace(const FloatRect& box, const CGraphicObject* owner)
{
    index_.InsertShape(box, owner);
}

CLabelPlacer::Outcome CLabelPlacer::TryCandidate(LabelQuad box, const CGraphicObject* owner)
{
    if (cancelled_)
        return Outcome::kCancelled;
    if (index_.Overlaps(box, owner))
        return Outcome::kOverlaps;
    // The report comes before the insertion, so a box that cancels the pass neither takes space
    // nor counts as placed.
    if (report_ && report_(box) != 0) {
        cancelled_ = true;
        return Outcome::kCancelled;
    }
    index_.InsertObject(box, owner);
    ++placedCount_;
    return Outcome::kPlaced;
}

int CLabelPlacer::PlaceFirstFree(
    std::span<const Quad> candidates, const CGraphicObject* owner, const PlacedCall& placed)
{
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        Outcome outcome = TryCandidate(candidates[i], owner);
        if (outcome == Outcome::kCancelled)
            return -1;
        if (outcome == Outcome::kPlaced) {
            if (placed)
                placed(static_cast<int>(i));
            return static_cast<int>(i);
        }
    }
    return -1;
}

int CLabelPlacer::PlaceEveryFree(
    std::span<const Quad> candidates, const CGraphicObject* owner, const PlacedCall& placed)
{
    int count = 0;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        Outcome outcome = TryCandidate(candidates[i], owner);
        // Labels placed before the cancel still count, so a positive result does not mean that the
        // pass may go on; IsCancelled tells that.
        if (outcome == Outcome::kCancelled)
            break;
        if (outcome == Outcome::kPlaced) {
            ++count;
            if (placed)
                placed(static_cast<int>(i));
        }
    }
    return count;
}
