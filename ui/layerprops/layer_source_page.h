// The layer's display settings on the first page of its property sheet: name, draw order, which
// classification is shown, visibility, selection, where the picture comes from.
#pragma once

#include "ui/property_sheet.h"

#include <memory>
#include <string>

class CMapLayer;
class CClassificationPage;
struct LayerSettings;

namespace Ui {
class LayerSourcePage;
}

class CLayerSourcePage : public CPropertyPage {
    Q_OBJECT
public:
    CLayerSourcePage(CMapLayer& layer, bool newLayer, QWidget* parent = nullptr);
    ~CLayerSourcePage() override;

    void SetClassificationPage(CClassificationPage* page) { classificationPage_ = page; }
    void LoadFromSource(const LayerSettings& settings);
    void StoreToSource(LayerSettings& settings) const;

    void OnFirstShow() override;
    bool OnKillActive() override;

private:
    void PutMembers();
    // Reads the controls back in the order of the page; false at the first field at fault.
    bool TakeControls();
    bool NameMayBeUsed();

    std::unique_ptr<Ui::LayerSourcePage> ui_;
    CMapLayer& layer_;
    bool newLayer_;
    int selectable_ = 0;
    int optionShownInverted_ = 0;
    int fetchPicture_ = 1;
    int visible_ = 0;
    int selectionMode_ = -1;
    std::string name_;
    double drawOrder_ = 0.0;
    bool nameQuestionAnswered_ = false;
    CClassificationPage* classificationPage_ = nullptr;
};
