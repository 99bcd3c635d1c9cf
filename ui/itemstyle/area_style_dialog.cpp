/*
 * Edits an area's style in fields_, a copy of what the caller passed, and keeps the preview in
 * step with it. The constructor loads the controls from the copy and runs the handlers once by
 * hand, so that enabled states and preview agree before any signal is connected. After that a
 * handler stores its control's value and passes it to the preview. OK reads the edge check, the
 * width and the value frame once more and closes only when both saves succeed.
 */
#include "ui/itemstyle/area_style_dialog.h"

#include "graphics/color_table.h"
#include "platform/messages/message_ids.h"
#include "ui/itemstyle/style_field_rules.h"

#include "ui_area_style_dialog.h"

#include <QLineEdit>

CAreaStyleDialog::CAreaStyleDialog(const AreaStyleDialogFields& fields, QWidget* parent)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::AreaStyleDialog>())
    , fields_(fields)
{
    ui_->setupUi(this);
    ui_->valueFrame->Load(fields_.values);
    FillTextList(
        *ui_->backgroundModeList, kMsgBackgroundTransparent, kMsgBackgroundOpaque, fields_.backgroundMode);
    ui_->backgroundColorList->FillColorNumbers();
    ui_->backgroundColorList->SelectValue(fields_.backgroundColor);
    FillTextList(*ui_->interiorList, kMsgInteriorHollow, kMsgInteriorHatched, fields_.interiorStyle);
    ui_->fillColorList->FillColorNumbers();
    // The fill colour is shown without raising a code below the palette: no selection then.
    if (fields_.fillColor >= kFirstPickerColor)
        ui_->fillColorList->SelectValue(fields_.fillColor);
    else
        ui_->fillColorList->setCurrentIndex(-1);
    ui_->hatchList->FillItems();
    ui_->hatchList->SelectValue(fields_.hatchIndex);
    ui_->lineTypeList->FillItems();
    ui_->lineTypeList->SelectValue(fields_.edgeLineType);
    ui_->edgeColorList->FillColorNumbers();
    ui_->edgeColorList->SelectValue(fields_.edgeColor);
    SetUpWidthEdit(*ui_->widthEdit, fields_.edgeWidth);
    ui_->edgeCheck->setChecked(fields_.edgeVisible);

    // Loading the controls has not reached the preview, so the handlers are called here directly.
    // OnInteriorChanged settles whether the background mode list is enabled, which
    // OnBackgroundModeChanged then reads.
    OnEdgeCheck();
    OnInteriorChanged(ui_->interiorList->currentIndex());
    OnFillColorChanged();
    OnEdgeColorChanged();
    OnLineTypeChanged();
    OnBackgroundModeChanged(ui_->backgroundModeList->currentIndex());
    OnBackgroundColorChanged();
    OnHatchChanged();
    OnWidthChanged();
    ui_->preview->SetDirty(1);

    // clicked and activated come from the user's actions only, not from setChecked or
    // setCurrentIndex in code; a control changed by code needs its handler called as above.
    connect(ui_->edgeCheck, &QCheckBox::clicked, this, &CAreaStyleDialog::OnEdgeCheck);
    connect(ui_->interiorList, &QComboBox::activated, this, &CAreaStyleDialog::OnInteriorChanged);
    connect(ui_->fillColorList, &QComboBox::activated, this, &CAreaStyleDialog::OnFillColorChanged);
    connect(ui_->edgeColorList, &QComboBox::activated, this, &CAreaStyleDialog::OnEdgeColorChanged);
    connect(ui_->lineTypeList, &QComboBox::activated, this, &CAreaStyleDialog::OnLineTypeChanged);
    connect(ui_->backgroundModeList, &QComboBox::activated, this, &CAreaStyleDialog::OnBackgroundModeChanged);
    connect(
        ui_->backgroundColorList, &QComboBox::activated, this, &CAreaStyleDialog::OnBackgroundColorChanged);
    connect(ui_->hatchList, &QComboBox::activated, this, &CAreaStyleDialog::OnHatchChanged);
    // The line edit inside the width control reports each change of its text, so the preview
    // follows the typing.
    connect(ui_->widthEdit->findChild<QLineEdit*>(), &QLineEdit::textChanged, this,
        &CAreaStyleDialog::OnWidthChanged);
    connect(ui_->buttons, &QDialogButtonBox::accepted, this, &CAreaStyleDialog::accept);
    connect(ui_->buttons, &QDialogButtonBox::rejected, this, &CAreaStyleDialog::reject);
}

CAreaStyleDialog::~CAreaStyleDialog() = default;

void CAreaStyleDialog::OnEdgeCheck()
{
    fields_.edgeVisible = ui_->edgeCheck->isChecked();
    ui_->preview->SetEdgeVisible(fields_.edgeVisible ? 1 : 0);
    ui_->preview->SetEdgeWidth(fields_.edgeWidth);
    // The edge controls are only disabled, not cleared, so type, colour and width are still there
    // when the edge is switched on again.
    for (QWidget* w : std::initializer_list<QWidget*> {ui_->lineTypeList, ui_->lineTypeLabel,
             ui_->edgeColorList, ui_->edgeColorLabel, ui_->widthEdit, ui_->widthLabel})
        w->setEnabled(fields_.edgeVisible);
}

void CAreaStyleDialog::OnInteriorChanged(int index)
{
    // Qt gives -1 when nothing is selected; the stored style then stays as it is.
    if (index < 0)
        return;
    fields_.interiorStyle = index;
    // Interior 0 leaves fill, hatch and background controls off, 1 turns on the fill colour alone,
    // and 2 or more turns on the hatch and background controls as well.
    EnableBackgroundControls(index >= 2);
    ui_->fillColorList->setEnabled(index >= 1);
    ui_->fillColorLabel->setEnabled(index >= 1);
    ui_->hatchList->setEnabled(index >= 2);
    ui_->hatchLabel->setEnabled(index >= 2);
    ui_->preview->SetInteriorStyle(index);
}

void CAreaStyleDialog::OnFillColorChanged()
{
    // Without a selection the stored colour is kept, so a code below the palette survives OK
    // unless the user picks another colour. The preview is not told of it either.
    if (ui_->fillColorList->currentIndex() < 0)
        return;
    fields_.fillColor = ui_->fillColorList->SelectedValue();
    ui_->preview->SetFillColor(fields_.fillColor);
}

void CAreaStyleDialog::OnEdgeColorChanged()
{
    if (ui_->edgeColorList->currentIndex() < 0)
        return;
    fields_.edgeColor = ui_->edgeColorList->SelectedValue();
    ui_->preview->SetEdgeColor(fields_.edgeColor);
}

void CAreaStyleDialog::OnLineTypeChanged()
{
    // As with the colours, no selection means that the stored line type and the preview stay
    // unchanged.
    if (ui_->lineTypeList->currentIndex() < 0)
        return;
    fields_.edgeLineType = ui_->lineTypeList->SelectedValue();
    ui_->preview->SetEdgeType(fields_.edgeLineType);
}

void CAreaStyleDialog::OnBackgroundModeChanged(int index)
{
    if (index < 0)
        return;
    fields_.backgroundMode = index;
    ui_->preview->SetBackgroundOpaque(index);
    // The colour counts only for an opaque background, and only while the mode list itself is
    // enabled: mode 1 under a hollow interior still leaves the colour controls off.
    const bool colour = index != 0 && ui_->backgroundModeList->isEnabled();
    ui_->backgroundColorList->setEnabled(colour);
    ui_->backgroundColorLabel->setEnabled(colour);
}

void CAreaStyleDialog::OnBackgroundColorChanged()
{
    if (ui_->backgroundColorList->currentIndex() < 0)
        return;
    fields_.backgroundColor = ui_->backgroundColorList->SelectedValue();
    ui_->preview->SetBackgroundColor(fields_.backgroundColor);
}

void CAreaStyleDialog::OnHatchChanged()
{
    if (ui_->hatchList->currentIndex() < 0)
        return;
    fields_.hatchIndex = ui_->hatchList->SelectedValue();
    ui_->preview->SetHatchIndex(fields_.hatchIndex);
}

void CAreaStyleDialog::OnWidthChanged()
{
    // Text that does not give a width leaves the preview at the last one that did, without a
    // complaint while the user is still typing.
    if (TypedWidth(*ui_->widthEdit, fields_.edgeWidth))
        ui_->preview->SetEdgeWidth(fields_.edgeWidth);
}

void CAreaStyleDialog::EnableBackgroundControls(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*> {ui_->backgroundColorList, ui_->backgroundModeList,
             ui_->backgroundModeLabel, ui_->backgroundColorLabel})
        w->setEnabled(on);
    // The loop has also enabled the colour controls, which is too much for a transparent
    // background, so the mode handler sets them again. Going from interior 1 to 2 with mode 0 thus
    // ends with the mode list on and the colour list off. Switching off needs no such correction.
    if (on)
        OnBackgroundModeChanged(ui_->backgroundModeList->currentIndex());
}

// Returning before QDialog::accept keeps the dialog open. The width is saved before the value
// frame, so fields_ may already hold the new width when the frame refuses; the fields are final
// only once the dialog is accepted.
void CAreaStyleDialog::accept()
{
    fields_.edgeVisible = ui_->edgeCheck->isChecked();
    if (!SaveWidth(*ui_->widthEdit, fields_.edgeWidth))
        return;
    if (!ui_->valueFrame->Save(fields_.values))
        return;
    QDialog::accept();
}
