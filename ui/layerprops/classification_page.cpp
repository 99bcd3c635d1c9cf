/*
 * Edits the classifications of a layer: their scale ranges, the data link and kind of each, its
 * classes and its label options. The page works on its own list, filled in the constructor; the
 * row of the range list selects the classification the handlers change, and the rows of the item
 * list stand for its items one by one. An edit goes to the classification and to the matching
 * rows, and MarkChanged records whether a reload or redraw is due. OnFirstShow fills the controls;
 * until then the sheet's calls leave them alone.
 */
#include "ui/layerprops/classification_page.h"

#include "datasource/catalog/account_query.h"
#include "datasource/catalog/data_source_session.h"
#include "datasource/user_value_formats.h"
#include "graphics/color_table.h"
#include "mapmodel/classification.h"
#include "mapmodel/layers/line_layer.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/layers/picture_symbol_layer.h"
#include "mapmodel/layers/symbol_layer.h"
#include "mapmodel/services/app_services.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"
#include "platform/messages/resource_text.h"
#include "platform/shell/wait_cursor.h"
#include "ui/datasource/data_link_dialog.h"
#include "ui/itemstyle/style_edit.h"
#include "ui/layerprops/class_generation.h"
#include "ui/layerprops/data_link_page.h"
#include "ui/layerprops/generate_classes_dialog.h"
#include "ui/layerprops/scale_range_dialog.h"

#include "ui_classification_page.h"

#include <QPushButton>

namespace {

// Compares the five values the link dialog edits, so that accepting it unchanged is no change.
bool Differ(const CDataLinkDialog& a, const CClassification& c)
{
    return a.GetDataSource() != c.GetDataSourceName() || a.GetTable() != c.GetTableName()
        || a.GetKeyColumn() != c.GetKeyColumnName() || a.GetValueColumn() != c.GetValueColumnName()
        || a.GetValueType() != c.GetValueColumnType();
}

} // namespace

CClassificationPage::CClassificationPage(
    CMapLayer& layer, bool newLayer, const CClassificationList& classifications, int byScale, QWidget* parent)
    : CPropertyPage(parent)
    , ui_(std::make_unique<Ui::ClassificationPage>())
    , layer_(layer)
    , newLayer_(newLayer)
    , classifications_(std::make_unique<CClassificationList>())
    , byScale_(byScale)
    , label_(layer.GetSettings().name)
{
    ui_->setupUi(this);
    classifications_->Assign(classifications);
    // activated and clicked come from the user only, not from setCurrentIndex or setChecked.
    // Filling the controls therefore starts no handler, and code that changes them calls the
    // matching method itself where one is needed.
    connect(ui_->rangeList, &QComboBox::activated, this, &CClassificationPage::OnRangeSelected);
    connect(ui_->addRangeButton, &QPushButton::clicked, this, &CClassificationPage::OnAddRange);
    connect(ui_->editRangeButton, &QPushButton::clicked, this, &CClassificationPage::OnEditRange);
    connect(ui_->deleteRangeButton, &QPushButton::clicked, this, &CClassificationPage::OnDeleteRange);
    connect(ui_->attributeCheck, &QCheckBox::clicked, this, [this] { ApplyAttributeSwitch(false); });
    connect(ui_->kindList, &QComboBox::activated, this, &CClassificationPage::OnKindChanged);
    connect(ui_->linkButton, &QPushButton::clicked, this, &CClassificationPage::OnEditLink);
    connect(ui_->generateButton, &QPushButton::clicked, this, &CClassificationPage::GenerateClasses);
    connect(ui_->editItemButton, &QPushButton::clicked, this, &CClassificationPage::OnEditItem);
    connect(ui_->itemList, &QListWidget::itemDoubleClicked, this, &CClassificationPage::OnEditItem);
    // This signal also comes when code clears or fills the list, so UpdateItemButtons has to cope
    // with a half-filled one.
    connect(ui_->itemList, &QListWidget::currentRowChanged, this, &CClassificationPage::UpdateItemButtons);
    connect(ui_->addItemButton, &QPushButton::clicked, this, &CClassificationPage::OnAddItem);
    connect(ui_->moveUpButton, &QPushButton::clicked, this, [this] { OnMoveItem(-1); });
    connect(ui_->moveDownButton, &QPushButton::clicked, this, [this] { OnMoveItem(1); });
    connect(ui_->deleteItemButton, &QPushButton::clicked, this, &CClassificationPage::OnDeleteItem);
    connect(ui_->scaleIndependentCheck, &QCheckBox::clicked, this, &CClassificationPage::OnScaleIndependent);
    connect(
        ui_->labelsOverSymbolsCheck, &QCheckBox::clicked, this, &CClassificationPage::OnLabelsOverSymbols);
    connect(ui_->labelingCheck, &QCheckBox::clicked, this, &CClassificationPage::OnLabelingOn);
    connect(ui_->labelStyleButton, &QPushButton::clicked, this, &CClassificationPage::OnEditLabelStyle);
}

CClassificationPage::~CClassificationPage() = default;

// ---- state

CClassification* CClassificationPage::GetCurrentClassification() const
{
    // The row is used as the index into classifications_, so the two must stay in the same order.
    // With ranges off, the single row 0 selects the first classification.
    return classifications_->GetAt(ui_->rangeList->currentIndex());
}

bool CClassificationPage::IsInEffect(const CClassification& classification) const
{
    if (byScale_ == 0)
        return true;
    double minimum = 0;
    double maximum = 0;
    classification.GetScaleRange(minimum, maximum);
    return minimum <= currentScale_ && currentScale_ <= maximum;
}

// An unclassified one needs no link; otherwise all four names must be set. The value type is not
// tested.
bool CClassificationPage::HasCompleteLink(const CClassification& c)
{
    return c.GetKind() == CClassification::kUnclassified
        || (!c.GetDataSourceName().empty() && !c.GetTableName().empty() && !c.GetKeyColumnName().empty()
            && !c.GetValueColumnName().empty());
}

bool CClassificationPage::IsSymbolLayer() const
{
    return dynamic_cast<const CSymbolLayer*>(&layer_) != nullptr;
}

bool CClassificationPage::LinkAllowsClassification() const
{
    if (IsSymbolLayer() || !dataLinkPage_)
        return false;
    // A table link is enough by itself, an object link only when KeyLink() holds as well.
    return dataLinkPage_->LinkType() == kTableLink
        || (dataLinkPage_->LinkType() == kObjectLink && dataLinkPage_->KeyLink());
}

// Any change counts as modified, but reload and redraw are asked for only when the classification
// is in effect at the current scale. Call it while the classification still exists, as its scale
// range is read.
void CClassificationPage::MarkChanged(const CClassification& classification, bool reload, bool redraw)
{
    modified_ = 1;
    if (!IsInEffect(classification))
        return;
    if (reload)
        reload_ = 1;
    if (redraw)
        redraw_ = 1;
}

std::string CClassificationPage::RangeText(const CClassification& classification) const
{
    double minimum = 0;
    double maximum = 0;
    classification.GetScaleRange(minimum, maximum);
    return FormatResourceString(kMsgNumberRangeText, {FormatNumberText(minimum), FormatNumberText(maximum)});
}

// ---- the sheet's calls

void CClassificationPage::SetByScale(int byScale)
{
    byScale_ = byScale;
    if (initialised_)
        FillScaleRanges();
}

void CClassificationPage::SetLayerName(const std::string& name)
{
    label_ = name;
    if (initialised_)
        RefreshItemRows();
}

// Returns false when the user keeps the classes although the new link does not allow them.
// setChecked sends no clicked signal, so ApplyAttributeSwitch is called directly; it sets the
// switch again on refusal, and that is what the second test looks for. Before the first show there
// is nothing to ask and the answer is true.
bool CClassificationPage::CheckLinkAllowsClassification(bool allowed)
{
    if (!initialised_)
        return true;
    if (!allowed && ui_->attributeCheck->isChecked()) {
        ui_->attributeCheck->setChecked(false);
        ApplyAttributeSwitch(true);
        if (ui_->attributeCheck->isChecked())
            return false;
    }
    // The data-link page is left for this one or another: the switch follows the new link.
    ui_->attributeCheck->setEnabled(allowed && !IsSymbolLayer());
    return true;
}

void CClassificationPage::OnFirstShow()
{
    lineLayer_ = dynamic_cast<const CLineLayer*>(&layer_) != nullptr;
    if (newLayer_ && label_.empty())
        label_ = LoadResourceString(kMsgNewLayerLabel);
    // Needed before FillScaleRanges, which selects the range holding this scale, and later by
    // IsInEffect.
    if (IMapView* view = layer_.GetDocumentView())
        currentScale_ = view->GetScale(0);
    if (newLayer_ && classifications_->GetCount() == 0) {
        // Item 0 is the default class that the rest of the page relies on; a new layer without
        // classifications gets one holding just that.
        if (std::unique_ptr<CClassification> c = layer_.CreateClassification()) {
            c->InsertItemAt(0, c->CreateItem());
            classifications_->InsertAt(0, std::move(c));
        }
    }
    // The row order matters: OnKindChanged stores row + 1 as the kind, and FillItemList goes back
    // with kind - 1.
    ui_->kindList->addItem(QString::fromStdString(LoadResourceString(kMsgValueRanges)));
    ui_->kindList->addItem(QString::fromStdString(LoadResourceString(kMsgUniqueValues)));
    FillScaleRanges();

    const bool pictureLayer = dynamic_cast<const CPictureSymbolLayer*>(&layer_) != nullptr;
    const CClassification* current = GetCurrentClassification();
    ui_->scaleIndependentCheck->setEnabled(pictureLayer || IsSymbolLayer());
    ui_->scaleIndependentCheck->setChecked(
        (pictureLayer || IsSymbolLayer()) && current && current->IsScaleIndependent());
    ui_->labelsOverSymbolsCheck->setEnabled(pictureLayer);
    if (IsSymbolLayer()) {
        ui_->valueGroup->setEnabled(false);
        ui_->generateButton->setEnabled(false);
    } else {
        UpdateGenerateButton();
    }
    // Filling the controls went through ApplyAttributeSwitch and so through MarkChanged; clearing
    // the flags keeps opening the page from counting as a change.
    modified_ = reload_ = redraw_ = 0;
    initialised_ = true;
}

bool CClassificationPage::OnKillActive()
{
    return CheckLinks();
}

// Stops at the first classification with an incomplete link, in whatever scale range it is and not
// just the selected one, and shows it with the link button focused.
bool CClassificationPage::CheckLinks()
{
    for (int i = 0; i < classifications_->GetCount(); ++i) {
        const CClassification& c = *classifications_->GetAt(i);
        if (HasCompleteLink(c))
            continue;
        ShowMessage(kMsgIncompleteLink, {byScale_ ? RangeText(c) : std::string()}, MessageButtons::kOk,
            MessageIcon::kExclamation);
        if (byScale_)
            ui_->rangeList->setCurrentIndex(i);
        // setCurrentIndex sends no activated signal, so the rows are refilled here.
        FillItemList();
        ui_->linkButton->setFocus();
        ui_->linkButton->setDefault(true);
        return false;
    }
    return true;
}

// ---- scale ranges

void CClassificationPage::FillScaleRanges()
{
    ui_->rangeList->clear();
    if (byScale_) {
        int selected = 0;
        for (int i = 0; i < classifications_->GetCount(); ++i) {
            const CClassification& c = *classifications_->GetAt(i);
            ui_->rangeList->addItem(QString::fromStdString(RangeText(c)));
            double minimum = 0;
            double maximum = 0;
            c.GetScaleRange(minimum, maximum);
            // The upper end is left out here, unlike in IsInEffect: with ranges 0 .. 1000 and 1000
            // .. 5000 the scale 1000 selects the second. Without a match row 0 is selected.
            if (minimum <= currentScale_ && currentScale_ < maximum)
                selected = i;
        }
        ui_->rangeList->setCurrentIndex(ui_->rangeList->count() > 0 ? selected : -1);
    } else {
        ui_->rangeList->addItem(QString::fromStdString(LoadResourceString(kMsgAllScales)));
        ui_->rangeList->setCurrentIndex(0);
    }
    FillItemList();
}

void CClassificationPage::OnRangeSelected()
{
    FillItemList();
}

// Brings the controls in line with the selected range; needed after each change of the row by
// code, since that alone updates nothing.
void CClassificationPage::FillItemList()
{
    ui_->rangeList->setEnabled(byScale_ != 0);
    ui_->addRangeButton->setEnabled(byScale_ != 0);
    ui_->editRangeButton->setEnabled(byScale_ != 0);
    ui_->deleteRangeButton->setEnabled(byScale_ != 0 && ui_->rangeList->count() > 1);
    CClassification* c = GetCurrentClassification();
    if (!c) {
        ui_->itemList->clear();
        UpdateItemButtons();
        return;
    }
    // Symbol layers hold no classes by attribute: such a classification is cut down to its default
    // item.
    if (IsSymbolLayer() && c->GetKind() != CClassification::kUnclassified) {
        DeleteItemsAfterDefault(*c);
        c->SetKind(CClassification::kUnclassified);
    }
    ui_->attributeCheck->setChecked(c->GetKind() != CClassification::kUnclassified);
    ui_->attributeCheck->setEnabled(LinkAllowsClassification());
    ui_->kindList->setCurrentIndex(c->GetKind() > 0 ? c->GetKind() - 1 : 0);
    // ApplyAttributeSwitch reads the switch and the kind back from the controls, so both must be
    // set from this classification first; otherwise the previous range's kind would be stored in
    // it. No question is asked here, because an unset switch means the kind is already
    // unclassified.
    ApplyAttributeSwitch(false);
    ResetItemRows(0);

    ui_->labelsOverSymbolsCheck->setChecked(c->GetLabelsOverSymbols() != 0);
    const bool labelling = c->HasLabelStyle() && c->IsLabelingOn();
    ui_->labelingCheck->setEnabled(c->HasLabelStyle() != 0);
    ui_->labelingCheck->setChecked(labelling);
    ui_->labelStyleButton->setEnabled(labelling);
}

void CClassificationPage::OnAddRange()
{
    CScaleRangeDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    std::unique_ptr<CClassification> c = layer_.CreateClassification();
    if (!c)
        return;
    c->InsertItemAt(0, c->CreateItem());
    c->SetScaleRange(dialog.From(), dialog.To());
    // The object moves into the list and c becomes empty; the reference still reaches it.
    CClassification& added = *c;
    const int index = classifications_->InsertSorted(std::move(c));
    ui_->rangeList->insertItem(index, QString::fromStdString(RangeText(added)));
    ui_->rangeList->setCurrentIndex(index);
    FillItemList();
    MarkChanged(added, false, true);
}

void CClassificationPage::OnEditRange()
{
    const int index = ui_->rangeList->currentIndex();
    CClassification* c = GetCurrentClassification();
    if (!c)
        return;
    double minimum = 0;
    double maximum = 0;
    c->GetScaleRange(minimum, maximum);
    CScaleRangeDialog dialog(this);
    dialog.SetRange(minimum, maximum);
    if (dialog.exec() != QDialog::Accepted || (dialog.From() == minimum && dialog.To() == maximum))
        return;
    modified_ = 1;
    // Taken with the old range. A redraw is needed only when the edit moves the classification
    // into or out of the current scale.
    const bool wasInEffect = IsInEffect(*c);
    c->SetScaleRange(dialog.From(), dialog.To());
    if (IsInEffect(*c) != wasInEffect)
        redraw_ = 1;
    // Taken out and inserted again to keep the list sorted. The new index counts without the old
    // entry, so the old row is removed before the new one is inserted: moving the first of three
    // behind the others gives index 2.
    const int moved = classifications_->InsertSorted(classifications_->RemoveAt(index));
    ui_->rangeList->removeItem(index);
    ui_->rangeList->insertItem(moved, QString::fromStdString(RangeText(*c)));
    ui_->rangeList->setCurrentIndex(moved);
    FillItemList();
}

void CClassificationPage::OnDeleteRange()
{
    const int index = ui_->rangeList->currentIndex();
    CClassification* c = GetCurrentClassification();
    if (!c || classifications_->GetCount() < 2)
        return;
    // Must come before DeleteAt, which ends the object c points to.
    MarkChanged(*c, false, true);
    ui_->rangeList->removeItem(index);
    classifications_->DeleteAt(index);
    // The next range has moved up into this row; if the last one was deleted, the new last is
    // selected.
    ui_->rangeList->setCurrentIndex(std::min(index, ui_->rangeList->count() - 1));
    FillItemList();
}

// ---- classification by attribute

void CClassificationPage::DeleteItemsAfterDefault(CClassification& c)
{
    // Backwards, so that the remaining indices stay valid; item 0 is kept.
    for (int i = c.GetItemCount() - 1; i >= 1; --i)
        c.DeleteItemAt(i);
    ResetItemRows(0);
}

// Carries the switch's state over to the current classification. Switching on takes the kind from
// the kind list. Switching off deletes all items but the default, so the user is asked first,
// unless the classification is already unclassified or, when not forced, has fewer than two items.
// forced is set when the data link no longer allows classes, and then a single item is asked about
// too.
void CClassificationPage::ApplyAttributeSwitch(bool forced)
{
    CClassification* c = GetCurrentClassification();
    if (!c)
        return;
    const bool on = ui_->attributeCheck->isChecked();
    if (on) {
        OnKindChanged(ui_->kindList->currentIndex());
    } else if (c->GetKind() == CClassification::kUnclassified || (!forced && c->GetItemCount() < 2)) {
        RefreshItemRows();
        c->SetKind(CClassification::kUnclassified);
    } else {
        if (ShowMessage(forced ? kMsgSwitchOffForced : kMsgSwitchOffAsked, MessageButtons::kYesNo,
                MessageIcon::kQuestion)
            != kAnswerYes) {
            // Refused: the switch goes back on, and the kind, items and flags stay as they were.
            // CheckLinkAllowsClassification reads this state.
            ui_->attributeCheck->setChecked(true);
            return;
        }
        DeleteItemsAfterDefault(*c);
        c->SetKind(CClassification::kUnclassified);
    }
    UpdateItemButtons();
    ui_->kindList->setEnabled(on);
    ui_->linkButton->setEnabled(on);
    UpdateGenerateButton();
    MarkChanged(*c, on, !on);
}

void CClassificationPage::OnKindChanged(int index)
{
    CClassification* c = GetCurrentClassification();
    if (!c || index < 0)
        return;
    c->SetKind(index + 1);
    MarkChanged(*c, false, true);
    RefreshItemRows();
    UpdateItemButtons();
    UpdateGenerateButton();
}

void CClassificationPage::UpdateGenerateButton()
{
    const CClassification* c = GetCurrentClassification();
    ui_->generateButton->setEnabled(
        !IsSymbolLayer() && c && c->GetKind() != CClassification::kUnclassified && HasCompleteLink(*c));
    ui_->columnText->setText(c ? QString::fromStdString(c->GetValueColumnName()) : QString());
}

void CClassificationPage::OnEditLink()
{
    CClassification* c = GetCurrentClassification();
    if (!c || !dataLinkPage_)
        return;
    const LayerDataLink& link = dataLinkPage_->Link();
    // Names the classification lacks are offered from the layer's own link. Differ compares the
    // dialog with the stored names, so accepting such an offer counts as a change and stores it.
    const auto orPage
        = [](const std::string& own, const std::string& page) { return own.empty() ? page : own; };
    CDataLinkDialog dialog(this);
    dialog.SetServerLocation(link.serverName);
    dialog.SetDataSource(orPage(c->GetDataSourceName(), link.dataSourceName));
    dialog.SetTable(orPage(c->GetTableName(), link.tableName));
    dialog.SetKeyColumn(orPage(c->GetKeyColumnName(), link.keyColumn));
    dialog.SetValueColumn(c->GetValueColumnName());
    dialog.SetValueType(c->GetValueColumnType());
    if (dialog.exec() != QDialog::Accepted || !Differ(dialog, *c))
        return;
    c->SetDataSourceName(dialog.GetDataSource());
    c->SetTableName(dialog.GetTable());
    c->SetKeyColumnName(dialog.GetKeyColumn());
    c->SetValueColumnName(dialog.GetValueColumn());
    c->SetValueColumnType(dialog.GetValueType());
    MarkChanged(*c, true, false);
    UpdateGenerateButton();
}

// ---- items

void CClassificationPage::ResetItemRows(int selected)
{
    ui_->itemList->clear();
    if (const CClassification* c = GetCurrentClassification())
        for (int i = 0; i < c->GetItemCount(); ++i)
            ui_->itemList->addItem(QString());
    RefreshItemRows();
    SelectItem(selected);
}

void CClassificationPage::SetStyleSampleDevices(StyleSampleDeviceFactory factory)
{
    ui_->itemList->SetDeviceFactory(std::move(factory));
}

void CClassificationPage::RefreshItemRows()
{
    // The rows draw the current classification's classes; their texts name them.
    ui_->itemList->SetClassification(GetCurrentClassification());
    ui_->itemList->SetLayer(&layer_);
    ui_->itemList->SetLabel(label_);
    ui_->itemList->viewport()->update();
    const CClassification* c = GetCurrentClassification();
    // Row i stands for item i, so rows are added or removed before this is called.
    for (int i = 0; c && i < ui_->itemList->count(); ++i) {
        const CClassItem* item = c->GetItem(i);
        std::string text;
        if (item)
            c->GetItemLabel(*item, text);
        // The default item of an unclassified layer shows the layer's name when it has no label of
        // its own.
        if (c->GetKind() == CClassification::kUnclassified && i == 0 && text.empty())
            text = label_;
        ui_->itemList->item(i)->setText(QString::fromStdString(text));
    }
}

int CClassificationPage::SelectedItem() const
{
    return ui_->itemList->currentRow();
}

void CClassificationPage::SelectItem(int row)
{
    // After the last row was deleted the new last one is selected; an empty list gives -1, no
    // selection.
    if (row >= ui_->itemList->count())
        row = ui_->itemList->count() - 1;
    ui_->itemList->setCurrentRow(row);
    // Called here as well, since the signal does not come when the row number stays the same.
    UpdateItemButtons();
}

// Items of an unclassified line layer have a free order and can be moved; classes by attribute are
// sorted by low value, so they cannot. The default item of those cannot be deleted, nor can the
// last remaining item of any classification.
void CClassificationPage::UpdateItemButtons()
{
    const CClassification* c = GetCurrentClassification();
    const int sel = SelectedItem();
    const int count = ui_->itemList->count();
    const bool byAttribute = c && c->GetKind() != CClassification::kUnclassified;
    ui_->editItemButton->setEnabled(c && sel >= 0);
    ui_->addItemButton->setEnabled(c && (lineLayer_ || byAttribute));
    ui_->moveUpButton->setEnabled(c && lineLayer_ && !byAttribute && sel >= 1);
    ui_->moveDownButton->setEnabled(c && lineLayer_ && !byAttribute && sel >= 0 && sel < count - 1);
    ui_->deleteItemButton->setEnabled(c && sel >= 0 && count >= 2 && !(byAttribute && sel == 0));
}

void CClassificationPage::OnEditItem()
{
    CClassification* c = GetCurrentClassification();
    const int sel = SelectedItem();
    CClassItem* item = c ? c->GetItem(sel) : nullptr;
    if (!item)
        return;
    int changed = 0;
    if (EditItem(*item, *c, changed) == 2 || !changed)
        return;
    if (c->GetKind() != CClassification::kUnclassified) {
        int row = sel;
        // A changed low value can alter the sorted place, so the item is taken out and inserted
        // again; the default item stays at 0. With low values 10, 20 and 30 in rows 1 .. 3,
        // changing 10 to 25 gives row 2.
        if (sel > 0)
            row = c->InsertItemSorted(c->RemoveItemAt(sel));
        // takeItem hands the row over to the caller, who has to delete it.
        delete ui_->itemList->takeItem(sel);
        ui_->itemList->insertItem(row, QString());
        RefreshItemRows();
        SelectItem(row);
    } else {
        RefreshItemRows();
    }
    MarkChanged(*c, false, true);
}

void CClassificationPage::OnAddItem()
{
    CClassification* c = GetCurrentClassification();
    if (!c)
        return;
    std::unique_ptr<CClassItem> item = c->CreateItem();
    int changed = 0;
    // The item is still owned here, so a cancelled dialog leaves the classification untouched.
    if (!item || EditItem(*item, *c, changed) != 1)
        return;
    int row = c->GetItemCount();
    if (c->GetKind() != CClassification::kUnclassified)
        row = c->InsertItemSorted(std::move(item));
    else
        c->InsertItemAt(row, std::move(item));
    ui_->itemList->insertItem(row, QString());
    RefreshItemRows();
    SelectItem(row);
    MarkChanged(*c, false, true);
}

int CClassificationPage::EditItem(CClassItem& item, const CClassification& classification, int& changed)
{
    changed = 0;
    return styleDialogs_ ? EditClassItem(*styleDialogs_, item, &classification, &layer_, changed) : 2;
}

void CClassificationPage::OnMoveItem(int step)
{
    CClassification* c = GetCurrentClassification();
    const int sel = SelectedItem();
    const int target = sel + step;
    if (!c || sel < 0 || target < 0 || target >= c->GetItemCount())
        return;
    // The target is right in both directions, because it counts after the removal: moving item 1
    // down puts it behind the former item 2, which is then at 1. The row moves the same way and
    // keeps its text.
    c->InsertItemAt(target, c->RemoveItemAt(sel));
    ui_->itemList->insertItem(target, ui_->itemList->takeItem(sel));
    SelectItem(target);
    MarkChanged(*c, false, true);
}

void CClassificationPage::OnDeleteItem()
{
    CClassification* c = GetCurrentClassification();
    const int sel = SelectedItem();
    if (!c || sel < 0 || sel >= c->GetItemCount())
        return;
    c->DeleteItemAt(sel);
    delete ui_->itemList->takeItem(sel);
    SelectItem(sel);
    MarkChanged(*c, false, true);
}

// ---- label and symbol options

void CClassificationPage::OnScaleIndependent(bool on)
{
    if (CClassification* c = GetCurrentClassification()) {
        c->SetScaleIndependent(on ? 1 : 0);
        MarkChanged(*c, false, true);
    }
}

void CClassificationPage::OnLabelsOverSymbols(bool on)
{
    if (CClassification* c = GetCurrentClassification()) {
        c->SetLabelsOverSymbols(on ? 1 : 0);
        MarkChanged(*c, false, true);
    }
}

void CClassificationPage::OnLabelingOn(bool on)
{
    if (CClassification* c = GetCurrentClassification()) {
        c->SetLabelingOn(on ? 1 : 0);
        ui_->labelStyleButton->setEnabled(on);
        MarkChanged(*c, false, true);
    }
}

void CClassificationPage::OnEditLabelStyle()
{
    CClassification* c = GetCurrentClassification();
    if (!c)
        return;
    IMapView* view = layer_.GetDocumentView();
    // Only 1 counts as an accepted edit; without a view the zoom ratio is taken as 1.
    if (styleDialogs_ && EditLabelStyle(*styleDialogs_, *c, byScale_, view ? view->GetZoomRatio() : 1.0) == 1)
        MarkChanged(*c, false, true);
}

// ---- class generation

CQueryResultSet::Runner CClassificationPage::AccountRunner(const std::string& serverLocation)
{
    // An empty runner means that there is no session or that the user name or password is missing;
    // GenerateClasses then stops.
    CDataSourceSession* session = GetDataSourceSession();
    if (!session)
        return {};
    CSourceAccount& account = CSourceAccount::FindOrCreate(session->Accounts(), serverLocation);
    // Either may run the login first.
    if (account.GetUserName().empty() || account.GetPassword().empty())
        return {};
    return AccountQueryRunner(account);
}

// Replaces the classes of the current classification by generated ones. The old classes are
// deleted before the dialog opens, so cancelling it, or a failure later on, leaves only the
// default item. Method, statement, result set and classes then follow from each other, and the new
// items are added last.
void CClassificationPage::GenerateClasses()
{
    CClassification* c = GetCurrentClassification();
    if (!c || !dataLinkPage_)
        return;
    bool itemsDeleted = false;
    if (c->GetKind() != CClassification::kUnclassified && c->GetItemCount() > 1) {
        if (ShowMessage(kMsgReplaceClasses, MessageButtons::kYesNo, MessageIcon::kQuestion) != kAnswerYes)
            return;
        DeleteItemsAfterDefault(*c);
        itemsDeleted = true;
    } else {
        RefreshItemRows();
    }
    UpdateItemButtons();
    // The deleted classes are gone from the classification the sheet hands to the layer, so
    // their loss counts as a change even when no new classes follow.
    if (itemsDeleted)
        MarkChanged(*c, false, true);

    CGenerateClassesDialog dialog(this);
    // Only value ranges take a class count; reading unique values ignores it.
    if (c->GetKind() != CClassification::kValueRanges)
        dialog.SetClassCount(-1);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const ClassGenerationMethod method = ChooseClassGenerationMethod(c->GetKind(), dialog.GetMethodIndex());
    const std::optional<std::string> statement
        = ClassGenerationStatement(method, c->GetTableName(), c->GetValueColumnName());
    if (!statement) {
        ShowMessage(kMsgNamesUnusable, {c->GetTableName(), c->GetValueColumnName()});
        return;
    }
    const std::string server = dataLinkPage_->Link().serverName.empty()
        ? CDataLinkPage::DefaultServerLocation()
        : dataLinkPage_->Link().serverName;
    CQueryResultSet::Runner runner = AccountRunner(server);
    if (!runner)
        return;
    CQueryResultSet rows(std::move(runner));
    rows.SetDataSource(c->GetDataSourceName());
    rows.SetStatement(*statement);
    std::vector<GeneratedClass> classes;
    {
        // The block limits the wait cursor to the reading, so it is gone when a message opens.
        const CWaitCursor wait;
        const std::vector<CCatalogListingRecord>* columns = rows.GetColumns();
        if (!columns || columns->empty())
            return;
        classes = ReadGeneratedClasses(rows, method, dialog.GetClassCount());
    }
    // A reply that broke off may hold only part of the values, so none of its classes are added.
    if (rows.HasDataError()) {
        ShowMessage(kMsgReplyCutShort, {server});
        return;
    }
    const CColorTable colors;
    AddGeneratedClasses(*c, classes, dialog.GetStartColor(), dialog.GetEndColor(), colors);
    ResetItemRows(0);
    MarkChanged(*c, false, true);
}
