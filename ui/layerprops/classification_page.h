// The layer's classifications on the second page of its property sheet: the scale ranges, the
// class items of the one shown, and the change flags the sheet turns into its verdict. The page
// works on clones of the layer's classifications; nothing reaches the layer before OK.
#pragma once

#include "ui/property_sheet.h"

#include <memory>
#include <string>

class CMapLayer;
class CClassification;
class CClassificationList;
class CDataLinkPage;

namespace Ui {
class ClassificationPage;
}

class CClassificationPage : public CPropertyPage {
    Q_OBJECT
public:
    CClassificationPage(CMapLayer& layer, bool newLayer, const CClassificationList& classifications,
        int byScale, QWidget* parent = nullptr);
    ~CClassificationPage() override;

    void SetDataLinkPage(CDataLinkPage* page) { dataLinkPage_ = page; }
    void SetByScale(int byScale) { byScale_ = byScale; }
    void SetLayerName(const std::string& name) { layerName_ = name; }
    // The classification by an attribute that a new link cannot serve: asks before it is kept.
    bool CheckLinkAllowsClassification(bool allowed);

    CClassificationList& Classifications() { return *classifications_; }
    int IsModified() const { return modified_; }
    int NeedsReload() const { return reload_; }
    int NeedsRedraw() const { return redraw_; }

    void OnFirstShow() override;

private:
    void FillRanges();
    void ShowItems(int rangeIndex);

    std::unique_ptr<Ui::ClassificationPage> ui_;
    std::unique_ptr<CClassificationList> classifications_;
    int byScale_;
    std::string layerName_;
    int modified_ = 0;
    int reload_ = 0;
    int redraw_ = 0;
    CDataLinkPage* dataLinkPage_ = nullptr;
};
