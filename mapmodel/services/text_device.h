// The device on which the layer list draws legends, as the map model uses it: a GDI device
// whose world coordinates the caller places on the current text line (x = 0 its left edge,
// y = 0 its base), with the line's height, the text the device shows (the layer's or the
// legend's) and the layer whose symbol library supplies picture samples.
#pragma once

#include "graphics/float_point.h"

#include <string>
#include <string_view>

class CGdiDevice;
class IFeatureLayer;

class ITextDevice {
public:
    virtual ~ITextDevice() = default;

    virtual CGdiDevice& Device() = 0;
    // The height of a text line in pixels.
    virtual int GetLineHeight() const = 0;
    // The device's text: what an unclassified legend entry shows.
    virtual const std::string& GetText() const = 0;
    // The layer of a picture-symbol legend, or none.
    virtual IFeatureLayer* GetOwnerLayer() const = 0;
    // The width in pixels of a text in the device's current font.
    virtual int GetTextWidth(std::string_view text) = 0;
    // Draws the text at a point of the current line with the device's font and text colour.
    virtual void DrawTextAt(std::string_view text, FloatPoint point) = 0;
};
