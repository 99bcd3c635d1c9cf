// The part the three labelling classification kinds (areas, lines, picture symbols) share: an
// item class, an owned label style of the kind, and their streams.
#pragma once

#include "mapmodel/classification.h"
#include "mapmodel/label_style.h"

template <class Item, class Label> class CLabelledClassification : public CClassification {
public:
    CLabelledClassification()
        : labelStyle_(std::make_unique<Label>())
    {
    }
    CLabelledClassification(const CLabelledClassification& other)
        : CClassification(other)
        , labelStyle_(std::make_unique<Label>(*other.labelStyle_))
    {
    }

    // The item at an index as the kind's item class; null outside the items.
    Item* GetItem(int index) const { return static_cast<Item*>(CClassification::GetItem(index)); }
    Label& GetKindLabelStyle() const { return *labelStyle_; }

    CLabelStyle* GetLabelStyle() const override { return labelStyle_.get(); }
    int HasLabelStyle() const override { return 1; }
    std::unique_ptr<CClassItem> CreateItem() const override { return std::make_unique<Item>(); }

    void LoadItems(CompoundStorage& storage) override { LoadItemStreams(storage, Format()); }
    void SaveItems(CompoundStorage& storage) const override { SaveItemStreams(storage, Format()); }

protected:
    virtual ItemStorage Format() const = 0;

private:
    std::unique_ptr<Label> labelStyle_;
};
