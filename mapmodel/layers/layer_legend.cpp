/*
 * Lays out legend rows for a classification, leaving the samples to the caller's callbacks. Item 0
 * comes last, after the items from 1 up, and the middle is left out when the rows do not suffice.
 */
#include "mapmodel/layers/layer_legend.h"

#include "mapmodel/classification.h"
#include "mapmodel/layers/map_layer.h"

void DrawLegendRows(ILegendTextDevice& device, const CClassification& classification,
    const LegendTextPlace& place, const std::function<void(int)>& drawSample,
    const std::function<void()>& drawUnclassified)
{
    const float textY = float(device.GetLineHeight() * kLegendTextBase);
    if (classification.GetKind() == CClassification::kUnclassified) {
        device.MoveToLine(0);
        drawUnclassified();
        return;
    }
    const int n = classification.GetItemCount();
    const int rows = device.GetLineCount();
    const int shown = n <= rows ? n : rows - 1;
    int item = n > 1 ? 1 : 0;
    int line = 0;
    for (int r = 0; r < shown; ++r) {
        device.MoveToLine(line);
        drawSample(item);
        std::string text;
        if (const CClassItem* entry = classification.GetItem(item))
            classification.GetItemLabel(*entry, text);
        CMapLayer::TruncateTextToWidth(text, device, place.width);
        device.DrawTextAt(text, {place.x, textY});
        // Room for the ellipsis, the last item and item 0 is kept at the end.
        if (n > rows && rows - r == 4) {
            line += 2;
            item = n - 1;
        } else {
            // After the last item the count wraps to item 0.
            item = item == n - 1 ? 0 : item + 1;
            line += 1;
        }
    }
    if (n > rows && rows >= 3) {
        device.MoveToLine(rows - 3);
        device.DrawTextAt(CMapLayer::kEllipsis, {place.x, textY});
    }
}
