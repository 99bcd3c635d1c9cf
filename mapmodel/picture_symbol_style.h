// The class item of picture-symbol layers: a picture of the layer's symbol library, its size,
// and four colours that replace the picture's own unless it keeps them.
#pragma once

#include "mapmodel/class_item.h"

#include <cstdint>
#include <string>

class CAttributeOverrides;
struct PictureSymbolStyleDialogFields;

class CPictureSymbolStyle : public CClassItem {
public:
    CPictureSymbolStyle() = default;
    CPictureSymbolStyle(const CPictureSymbolStyle&) = default;
    CPictureSymbolStyle& operator=(const CPictureSymbolStyle&) = default;
    static std::unique_ptr<CPictureSymbolStyle> CreateObject()
    {
        return std::make_unique<CPictureSymbolStyle>();
    }

    const std::string& GetPictureName() const { return pictureName_; }
    void SetPictureName(const std::string& name) { pictureName_ = name; }
    float GetSize() const { return size_; }
    void SetSize(float size) { size_ = size; }
    std::int32_t GetLineColor() const { return lineColor_; }
    void SetLineColor(std::int32_t code) { lineColor_ = code; }
    std::int32_t GetFillColor() const { return fillColor_; }
    // The colour ramp of the class generation sets the fill colour.
    void SetFillColor(std::int32_t code) { fillColor_ = code; }
    std::int32_t GetEdgeColor() const { return edgeColor_; }
    void SetEdgeColor(std::int32_t code) { edgeColor_ = code; }
    std::int32_t GetTextColor() const { return textColor_; }
    void SetTextColor(std::int32_t code) { textColor_ = code; }
    std::int32_t GetKeepOwnColors() const { return keepOwnColors_; }
    void SetKeepOwnColors(std::int32_t flag) { keepOwnColors_ = flag ? 1 : 0; }

    // Own colours, or the four colour codes on the set's line, fill, edge and text overrides
    // (which the set makes on first use; keeping own colours makes none).
    void ApplyToOverrides(CAttributeOverrides& overrides) const;

    void ReadFromStream(CompoundStream& stream) override;
    void WriteToStream(CompoundStream& stream) const override;
    std::unique_ptr<CClassItem> Clone() const override
    {
        return std::make_unique<CPictureSymbolStyle>(*this);
    }

    // The picture symbol style dialog's fields and taking them back, as the area style does;
    // the dialog lists the layer's symbol library and scales its sample by the layer's view.
    void FillDialogFields(PictureSymbolStyleDialogFields& fields, const CClassification* classification,
        IFeatureLayer* layer) const;
    bool TakeDialogFields(
        const PictureSymbolStyleDialogFields& fields, const CClassification* classification);

private:
    float size_ = 0.005f;
    std::int32_t lineColor_ = 51;
    std::int32_t fillColor_ = 51;
    std::int32_t edgeColor_ = 51;
    std::int32_t textColor_ = 51;
    std::int32_t keepOwnColors_ = 1;
    std::string pictureName_ = "Default";
};
