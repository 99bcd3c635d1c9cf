// The class item of font-symbol layers: the font, colour, background (none, opaque box or halo),
// size and alignment of the characters. Also the base of the label styles. Its record stores no
// label: font-symbol items are never labelled.
#pragma once

#include "mapmodel/class_item.h"

#include <cstdint>
#include <string>

class CTextAttributes;
struct SymbolStyleDialogFields;

class CSymbolStyle : public CClassItem {
public:
    enum BackgroundMode : std::int32_t { kNoBackground = 0, kOpaqueBox = 1, kHalo = 2 };

    CSymbolStyle() = default;
    CSymbolStyle(const CSymbolStyle&) = default;
    CSymbolStyle& operator=(const CSymbolStyle&) = default;
    static std::unique_ptr<CSymbolStyle> CreateObject() { return std::make_unique<CSymbolStyle>(); }

    const std::string& GetFontName() const { return faceName_; }
    void SetFontName(const std::string& name) { faceName_ = name; }
    std::int32_t GetFontWeight() const { return weight_; }
    void SetFontWeight(std::int32_t weight) { weight_ = weight; }
    std::int32_t GetItalic() const { return italic_; }
    void SetItalic(std::int32_t italic) { italic_ = italic ? 1 : 0; }
    std::int32_t GetColorIndex() const { return color_; }
    void SetColorIndex(std::int32_t code) { color_ = code; }
    std::int32_t GetBackgroundMode() const { return backgroundMode_; }
    void SetBackgroundMode(std::int32_t mode) { backgroundMode_ = mode; }
    std::int32_t GetBackgroundColorIndex() const { return backgroundColor_; }
    void SetBackgroundColorIndex(std::int32_t code) { backgroundColor_ = code; }
    float GetSize() const { return size_; }
    void SetSize(float size) { size_ = size; }

    // The font, colours and size, expansion 1 and angle 0; a halo is no opaque box. Callers set
    // height and angle afterwards where a feature gives its own.
    void ApplyToAttributes(CTextAttributes& text) const;

    void ReadFromStream(CompoundStream& stream) override;
    void WriteToStream(CompoundStream& stream) const override;
    std::unique_ptr<CClassItem> Clone() const override { return std::make_unique<CSymbolStyle>(*this); }
    // The font symbol dialog's fields: only the style (values and labels of font-symbol items
    // are never edited), the sample scaled as the classification's sizes are. Taking them back:
    // true when an edited field differs (the size as the float the item holds), and only then
    // is the style written.
    void FillDialogFields(
        SymbolStyleDialogFields& fields, const CClassification& classification, IFeatureLayer* layer) const;
    bool TakeDialogFields(const SymbolStyleDialogFields& fields);

protected:
    explicit CSymbolStyle(float size)
        : size_(size)
    {
    }
    // The font, colour, background and size fields of the label-style records.
    void ReadFontFields(CRecordBuffer& buffer);
    void WriteFontFields(CRecordBuffer& buffer) const;
    std::int32_t GetHorizontalAlignment() const { return horizontalAlignment_; }
    std::int32_t GetVerticalAlignment() const { return verticalAlignment_; }

private:
    std::string faceName_ = "Arial";
    std::int32_t weight_ = 400;
    std::int32_t italic_ = 0;
    std::int32_t color_ = 51;
    std::int32_t backgroundMode_ = kHalo;
    std::int32_t backgroundColor_ = 48;
    float size_ = 0.01f;
    std::int32_t horizontalAlignment_ = 0;
    std::int32_t verticalAlignment_ = 0;
};
