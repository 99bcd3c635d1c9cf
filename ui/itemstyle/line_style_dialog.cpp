/*
 * Edits a copy of a line class's style, with the preview following colour, type and width as they
 * change. The class values are left to the value frame, which is loaded first and read only on
 * confirmation. Callers should take Fields() after acceptance, because the copy already changes
 * while the user edits.
 */
#include "ui/itemstyle/line_style_dialog.h"

#include "ui/itemstyle/style_field_rules.h"

#include "ui_line_style_dialog.h"

#include <QLineEdit>

CLineStyleDialog::CLineStyleDialog(const LineStyleDialogFields& fields, QWidget* parent)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::LineStyleDialog>())
    , fields_(fields)
{
    ui_->setupUi(this);
    ui_->valueFrame->Load(fields_.values);
    ui_->lineTypeList->FillItems();
    ui_->lineTypeList->SelectValue(fields_.lineType);
    ui_->colorList->FillColorNumbers();
    ui_->colorList->SelectValue(fields_.color);
    SetUpWidthEdit(*ui_->widthEdit, fields_.width);
    // The handlers are run once by hand, before they are connected, to pass the lists' selections
    // to the preview. A list without a selection leaves its stored code alone.
    OnColorChanged();
    OnLineTypeChanged();
    OnWidthChanged();
    // OnWidthChanged passes the width on only when the text parses, so it is set here in any case.
    ui_->preview->SetLineWidth(fields_.width);
    ui_->preview->SetDirty(1);

    connect(ui_->colorList, &QComboBox::activated, this, &CLineStyleDialog::OnColorChanged);
    connect(ui_->lineTypeList, &QComboBox::activated, this, &CLineStyleDialog::OnLineTypeChanged);
    connect(ui_->widthEdit->findChild<QLineEdit*>(), &QLineEdit::textChanged, this,
        &CLineStyleDialog::OnWidthChanged);
    connect(ui_->buttons, &QDialogButtonBox::accepted, this, &CLineStyleDialog::accept);
    connect(ui_->buttons, &QDialogButtonBox::rejected, this, &CLineStyleDialog::reject);
}

CLineStyleDialog::~CLineStyleDialog() = default;

void CLineStyleDialog::OnColorChanged()
{
    if (ui_->colorList->currentIndex() < 0)
        return;
    fields_.color = ui_->colorList->SelectedValue();
    ui_->preview->SetLineColor(fields_.color);
}

void CLineStyleDialog::OnLineTypeChanged()
{
    if (ui_->lineTypeList->currentIndex() < 0)
        return;
    fields_.lineType = ui_->lineTypeList->SelectedValue();
    ui_->preview->SetLineType(fields_.lineType);
}

void CLineStyleDialog::OnWidthChanged()
{
    if (TypedWidth(*ui_->widthEdit, fields_.width))
        ui_->preview->SetLineWidth(fields_.width);
}

// The width is checked before the class values; a refusal by either keeps the dialog open.
void CLineStyleDialog::accept()
{
    if (!SaveWidth(*ui_->widthEdit, fields_.width))
        return;
    if (!ui_->valueFrame->Save(fields_.values))
        return;
    QDialog::accept();
}
