// The classification of line layers: CLineStyle items and a CLineLabelStyle. Unclassified, its
// items are the strokes of one composite line.
#pragma once

#include "mapmodel/labelled_classification.h"
#include "mapmodel/line_style.h"

class CLineClassification : public CLabelledClassification<CLineStyle, CLineLabelStyle> {
public:
    CLineClassification() = default;
    CLineClassification(const CLineClassification&) = default;
    static std::unique_ptr<CLineClassification> CreateObject()
    {
        return std::make_unique<CLineClassification>();
    }

    std::unique_ptr<CClassification> Clone() const override
    {
        return std::make_unique<CLineClassification>(*this);
    }
    void DrawLegendItem(int index, ITextDevice& device) override;

protected:
    ItemStorage Format() const override;
};
