// The classification of area layers: CAreaStyle items and a CAreaLabelStyle.
#pragma once

#include "mapmodel/area_style.h"
#include "mapmodel/labelled_classification.h"

// Binds the labelled classification to area styles and area label styles, adding creation,
// copying, the drawing of one legend item and its own storage format.
class CAreaClassification : public CLabelledClassification<CAreaStyle, CAreaLabelStyle> {
public:
    CAreaClassification() = default;
    CAreaClassification(const CAreaClassification&) = default;
    static std::unique_ptr<CAreaClassification> CreateObject()
    {
        return std::make_unique<CAreaClassification>();
    }

    // Copies through the full type, so the caller owns an independent CAreaClassification.
    std::unique_ptr<CClassification> Clone() const override
    {
        return std::make_unique<CAreaClassification>(*this);
    }
    void DrawLegendItem(int index, ITextDevice& device) override;

protected:
    ItemStorage Format() const override;
};
