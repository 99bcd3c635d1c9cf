// The class item of line layers: colour, width and line type. In an unclassified line layer the
// items are the strokes of one composite line, drawn item 0 first.
#pragma once

#include "mapmodel/class_item.h"

#include <cstdint>

struct LineStyleDialogFields;

class CGraphicsDevice;
class CLineAttributes;

class CLineStyle : public CClassItem {
public:
    CLineStyle() = default;
    CLineStyle(const CLineStyle&) = default;
    CLineStyle& operator=(const CLineStyle&) = default;
    static std::unique_ptr<CLineStyle> CreateObject() { return std::make_unique<CLineStyle>(); }

    std::int32_t GetColorIndex() const { return color_; }
    void SetColorIndex(std::int32_t code) { color_ = code; }
    std::int32_t GetWidth() const { return width_; }
    void SetWidth(std::int32_t width) { width_ = width; }
    std::int32_t GetLineType() const { return lineType_; }
    void SetLineType(std::int32_t type) { lineType_ = type; }

    // Colour, width in device pixels and line type.
    void ApplyToStyle(CLineAttributes& line) const;
    // The device's line becomes the style's, applied to a default attribute object.
    void ApplyToDevice(CGraphicsDevice& device) const;

    void ReadFromStream(CompoundStream& stream) override;
    void WriteToStream(CompoundStream& stream) const override;
    std::unique_ptr<CClassItem> Clone() const override { return std::make_unique<CLineStyle>(*this); }

    // The line style dialog's fields and taking them back, as the area style does.
    void FillDialogFields(LineStyleDialogFields& fields, const CClassification* classification) const;
    bool TakeDialogFields(const LineStyleDialogFields& fields, const CClassification* classification);

private:
    std::int32_t color_ = 51;
    std::int32_t width_ = 1; // device pixels
    std::int32_t lineType_ = 0;
};
