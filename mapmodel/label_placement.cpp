/*
 * Drives the label pass with one placer for both loops: the reservations of all visible layers are
 * in the index before the first label is tried.
 */
#include "mapmodel/label_placement.h"

#include "mapmodel/services/map_services.h"

bool LabelPassMayGoOn()
{
    IMainFrame* frame = GetMainFrame();
    return frame && !frame->IsCancelRequested();
}

bool RunLabelPass(
    std::span<ILabelPassLayer* const> layers, CSpatialIndex& index, CLabelPlacer::BoundsReport report)
{
    index.Clear();
    if (!LabelPassMayGoOn())
        return false;
    CLabelPlacer placer(index, std::move(report));
    for (ILabelPassLayer* layer : layers) {
        if (layer->IsVisible())
            layer->ReserveLabelSpace(placer);
        if (!LabelPassMayGoOn())
            return false;
    }
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
        if ((*layer)->IsVisible())
            (*layer)->PlaceLabels(placer);
        // The placer remembers a cancel that came from the report, which the main frame need not
        // know of.
        if (placer.IsCancelled() || !LabelPassMayGoOn())
            return false;
    }
    return true;
}
