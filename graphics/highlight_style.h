// CHighlightStyle: the look of selected objects. Each primitive kind turns it into temporary
// attributes and draws itself under the style's raster operation (XOR by default), so that drawing
// the highlight a second time removes it again.
#pragma once

#include "graphics/color_table.h"
#include "graphics/graphic_attributes.h"
#include "graphics/graphics_device.h"

class CGraphicObject;

// Highlighted widths in length units relative to their physical width on the device.
constexpr double kHighlightLineWidthFactor = 1.0;
constexpr double kHighlightEdgeWidthFactor = 1.0;

class CHighlightStyle : public CGraphicAttributes {
public:
    CHighlightStyle() = default;
    CHighlightStyle(const CHighlightStyle& other) = default;
    void CopyFrom(const CHighlightStyle& other) { *this = other; }
    CHighlightStyle& operator=(const CHighlightStyle& other) = default;

    // Draws the object's highlight under the style's raster operation, then restores the device's.
    void DrawObject(CGraphicObject& object, CGraphicsDevice& device) const;

    void SetRasterOperation(int mode) { rasterOperation_ = mode; }
    void SetColorIndex(int index) { colorIndex_ = index; }
    void SetLineType(int type) { lineType_ = type; }
    void SetWidening(int pixels) { widening_ = pixels; }
    void SetAreaInteriorStyle(int style) { areaInteriorStyle_ = style; }
    void SetAreaHatchIndex(int index) { areaHatchIndex_ = index; }

    int GetRasterOperation() const { return rasterOperation_; }
    int GetColorIndex() const { return colorIndex_; }
    int GetLineType() const { return lineType_; }
    int GetWidening() const { return widening_; }
    // 0 highlights areas by their outline instead of a fill.
    int GetAreaInteriorStyle() const { return areaInteriorStyle_; }
    int GetAreaHatchIndex() const { return areaHatchIndex_; }

    // The pixel width of a highlighted line or outline whose own attributes are given (or none).
    int HighlightWidth(const CLineAttributes* own, const CGraphicsDevice& device, double factor) const;

private:
    int rasterOperation_ = kRasterXorPen;
    int colorIndex_ = kHighlightColor;
    int lineType_ = 0;
    int widening_ = 0;
    int areaInteriorStyle_ = kInteriorSolid;
    int areaHatchIndex_ = 3;
};
