// The classification of font-symbol layers: CSymbolStyle items, no label style; symbol sizes do
// not follow the map scale unless set so.
#pragma once

#include "mapmodel/classification.h"
#include "mapmodel/symbol_style.h"

class CSymbolClassification : public CClassification {
public:
    CSymbolClassification() { SetScaleIndependent(1); }
    CSymbolClassification(const CSymbolClassification&) = default;
    static std::unique_ptr<CSymbolClassification> CreateObject()
    {
        return std::make_unique<CSymbolClassification>();
    }

    CSymbolStyle* GetItem(int index) const
    {
        return static_cast<CSymbolStyle*>(CClassification::GetItem(index));
    }
    std::unique_ptr<CClassItem> CreateItem() const override { return std::make_unique<CSymbolStyle>(); }
    std::unique_ptr<CClassification> Clone() const override
    {
        return std::make_unique<CSymbolClassification>(*this);
    }
    void DrawLegendItem(int index, ITextDevice& device) override;
    void LoadItems(CompoundStorage& storage) override;
    void SaveItems(CompoundStorage& storage) const override;
};
