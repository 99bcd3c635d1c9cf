// The legends of map layers in the layer list: the text device with its rows, and the rows of
// a classification's items (areas, lines, picture symbols) that do not fit cut down to the
// first items, an ellipsis, the last item and the item for all other values.
#pragma once

#include "graphics/device_transform.h"
#include "mapmodel/services/text_device.h"

#include <functional>

class CClassification;

// The layer list's text device as the layer legends use it.
class ILegendTextDevice : public ITextDevice {
public:
    // The rows a legend may use.
    virtual int GetLineCount() const = 0;
    // The text rectangle in pixels, inclusive.
    virtual DevicePixelRect GetTextRect() const = 0;
    // Places the world coordinates on text line n of the text rectangle.
    virtual void MoveToLine(int line) = 0;
};

// Where an item's label goes behind its sample, in row coordinates and pixels.
struct LegendTextPlace {
    float x = 0;
    int width = 0;
};

// The base line of legend texts, as a fraction of the line height.
inline constexpr double kLegendTextBase = 0.25;

// Draws the rows of the classification's items: kind 0 one row of samples (drawUnclassified),
// else a row per item with drawSample(item index) and the item's label shortened to the width.
void DrawLegendRows(ILegendTextDevice& device, const CClassification& classification,
    const LegendTextPlace& place, const std::function<void(int)>& drawSample,
    const std::function<void()>& drawUnclassified);
