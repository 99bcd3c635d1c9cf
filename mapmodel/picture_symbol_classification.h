// The classification of picture-symbol layers: CPictureSymbolStyle items and a
// CPictureLabelStyle; symbol sizes do not follow the map scale unless set so.
#pragma once

#include "mapmodel/labelled_classification.h"
#include "mapmodel/picture_symbol_style.h"

class CPictureSymbolClassification : public CLabelledClassification<CPictureSymbolStyle, CPictureLabelStyle> {
public:
    // The legend's inset fraction: the smallest legend symbol is this part of the line height.
    static constexpr double kLegendInset = 0.25;

    CPictureSymbolClassification() { SetScaleIndependent(1); }
    CPictureSymbolClassification(const CPictureSymbolClassification&) = default;
    static std::unique_ptr<CPictureSymbolClassification> CreateObject()
    {
        return std::make_unique<CPictureSymbolClassification>();
    }

    std::unique_ptr<CClassification> Clone() const override
    {
        return std::make_unique<CPictureSymbolClassification>(*this);
    }
    void DrawLegendItem(int index, ITextDevice& device) override;

    // 1 when an item shows the picture (names compared byte for byte).
    int UsesPicture(const std::string& name) const;
    // 1 when legend symbols are scaled by their items' sizes: sizes from smallest to largest map
    // linearly onto legend sizes from largestSize x inset (base) to largestSize.
    int GetSizeScaling(double largestSize, double& smallestItemSize, double& largestItemSize, double& base,
        double& factor) const;

protected:
    ItemStorage Format() const override;
};
