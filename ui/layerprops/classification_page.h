// The layer's classifications on the second page of its property sheet: the scale ranges, the
// class items of the one shown, classification by an attribute, class generation, the label
// options, and the change flags the sheet turns into its verdict. The page works on clones of
// the layer's classifications; nothing reaches the layer before OK. A change counts as reload or
// redraw only when the classification it touches is in effect at the view's current scale.
#pragma once

#include "datasource/protocol/query_result_set.h"
#include "ui/controls/style_sample_control.h"
#include "ui/property_sheet.h"

#include <memory>
#include <string>

class CMapLayer;
class CClassification;
class CClassificationList;
class CDataLinkPage;
class CClassItem;
class IStyleDialogs;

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
    // The device on which the item list draws each class as its legend line.
    void SetStyleSampleDevices(StyleSampleDeviceFactory factory);
    // The dialogs in which items and label styles are edited; without them an edit ends as
    // Cancel.
    void SetStyleDialogs(IStyleDialogs* dialogs) { styleDialogs_ = dialogs; }

    // Called by the source page when its selection mode changes: the ranges follow at once.
    void SetByScale(int byScale);
    void SetLayerName(const std::string& name);
    // The classification by an attribute that a new link cannot serve: asks before it is kept;
    // false when the user keeps it.
    bool CheckLinkAllowsClassification(bool allowed);

    CClassificationList& Classifications() { return *classifications_; }
    int IsModified() const { return modified_; }
    int NeedsReload() const { return reload_; }
    int NeedsRedraw() const { return redraw_; }

    CClassification* GetCurrentClassification() const;
    bool IsInEffect(const CClassification& classification) const;
    static bool HasCompleteLink(const CClassification& classification);

    // Fills the current classification with classes from the server's data, asked for with
    // the account of the data link's server.
    void GenerateClasses();

    void OnFirstShow() override;
    bool OnKillActive() override;

private:
    bool IsSymbolLayer() const;
    bool LinkAllowsClassification() const;
    std::string RangeText(const CClassification& classification) const;
    void FillScaleRanges();
    void FillItemList();
    void ResetItemRows(int selected);
    void RefreshItemRows();
    int SelectedItem() const;
    void SelectItem(int row);
    void UpdateItemButtons();
    void UpdateGenerateButton();
    // Records a change: modified, and reload or redraw when the classification is in effect.
    void MarkChanged(const CClassification& classification, bool reload, bool redraw);
    void DeleteItemsAfterDefault(CClassification& classification);

    void OnRangeSelected();
    void OnAddRange();
    void OnEditRange();
    void OnDeleteRange();
    void ApplyAttributeSwitch(bool forced);
    void OnKindChanged(int index);
    void OnEditLink();
    void OnEditItem();
    void OnAddItem();
    void OnMoveItem(int step);
    void OnDeleteItem();
    void OnScaleIndependent(bool on);
    void OnLabelsOverSymbols(bool on);
    void OnLabelingOn(bool on);
    void OnEditLabelStyle();
    // The item edited in the dialog of its kind (EditClassItem): 1 after OK, 2 after Cancel.
    int EditItem(CClassItem& item, const CClassification& classification, int& changed);
    // The runner of the server's statements with the run's account of the server; none when
    // the user gave no credentials.
    static CQueryResultSet::Runner AccountRunner(const std::string& serverLocation);
    // The check made when the sheet is confirmed: every classification by attribute has its link.
    bool CheckLinks();

    std::unique_ptr<Ui::ClassificationPage> ui_;
    CMapLayer& layer_;
    bool newLayer_;
    std::unique_ptr<CClassificationList> classifications_;
    int byScale_;
    int modified_ = 0;
    int reload_ = 0;
    int redraw_ = 0;
    CDataLinkPage* dataLinkPage_ = nullptr;
    IStyleDialogs* styleDialogs_ = nullptr;
    bool initialised_ = false;
    bool lineLayer_ = false;
    double currentScale_ = 0.0;
    std::string label_;
};
