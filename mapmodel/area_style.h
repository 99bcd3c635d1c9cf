// The class item of area layers: interior, fill colour, hatch, hatch background and outline.
#pragma once

#include "mapmodel/class_item.h"

#include <cstdint>

class CEdgeAttributes;
class CFillAttributes;
class CGraphicsDevice;
struct AreaStyleDialogFields;

class CAreaStyle : public CClassItem {
public:
    CAreaStyle() = default;
    CAreaStyle(const CAreaStyle&) = default;
    CAreaStyle& operator=(const CAreaStyle&) = default;
    static std::unique_ptr<CAreaStyle> CreateObject() { return std::make_unique<CAreaStyle>(); }

    std::int32_t GetInteriorStyle() const { return interiorStyle_; }
    void SetInteriorStyle(std::int32_t style) { interiorStyle_ = style; }
    std::int32_t GetFillColor() const { return fillColor_; }
    void SetFillColor(std::int32_t code) { fillColor_ = code; }
    std::int32_t GetHatchIndex() const { return hatch_; }
    void SetHatchIndex(std::int32_t hatch) { hatch_ = hatch; }
    std::int32_t GetBackgroundMode() const { return backgroundMode_; }
    void SetBackgroundMode(std::int32_t mode) { backgroundMode_ = mode; }
    std::int32_t GetBackgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(std::int32_t code) { backgroundColor_ = code; }
    std::int32_t IsEdgeVisible() const { return edgeVisible_; }
    void SetEdgeVisible(std::int32_t visible) { edgeVisible_ = visible ? 1 : 0; }
    std::int32_t GetEdgeColor() const { return edgeColor_; }
    void SetEdgeColor(std::int32_t code) { edgeColor_ = code; }
    std::int32_t GetEdgeWidth() const { return edgeWidth_; }
    void SetEdgeWidth(std::int32_t width) { edgeWidth_ = width; }
    std::int32_t GetEdgeLineType() const { return edgeLineType_; }
    void SetEdgeLineType(std::int32_t type) { edgeLineType_ = type; }

    // The outline: only the visible flag when the edge is hidden, else also colour, line type and
    // width in device pixels.
    void ApplyToEdge(CEdgeAttributes& edge) const;
    void ApplyToFill(CFillAttributes& fill) const;
    // The device's edge and fill become the style's, applied to default attribute objects.
    void ApplyToDevice(CGraphicsDevice& device) const;

    void ReadFromStream(CompoundStream& stream) override;
    void WriteToStream(CompoundStream& stream) const override;
    std::unique_ptr<CClassItem> Clone() const override { return std::make_unique<CAreaStyle>(*this); }

    // The area style dialog's fields, with the value part laid out for the classification (or
    // none); and taking them back after OK: true when an edited field differs, and only then is
    // the style written.
    void FillDialogFields(AreaStyleDialogFields& fields, const CClassification* classification) const;
    bool TakeDialogFields(const AreaStyleDialogFields& fields, const CClassification* classification);

private:
    void FillStyleFields(AreaStyleDialogFields& fields) const;

    std::int32_t interiorStyle_ = 1; // 0 hollow, 1 solid, 2 hatch
    std::int32_t fillColor_ = 49;
    std::int32_t hatch_ = 1;
    std::int32_t backgroundMode_ = 0; // 1 fills a hatch's background
    std::int32_t backgroundColor_ = 51;
    std::int32_t edgeVisible_ = 1;
    std::int32_t edgeColor_ = 51;
    std::int32_t edgeWidth_ = 0; // device pixels
    std::int32_t edgeLineType_ = 0;
};
