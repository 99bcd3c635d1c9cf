/*
 * Shows a class's values and label and reads them back when the dialog is confirmed. The kind and
 * the default-item flag decide which widgets stay visible and enabled, and the same two decide in
 * Save which of them are read. Text passes through LoadTypedField and SaveTypedField, so the value
 * column's type governs both directions. Load has to run before Save, with fields of the same
 * kind.
 */
#include "ui/itemstyle/class_value_frame.h"

#include "datasource/user_value_formats.h"
#include "mapmodel/classification.h"
#include "mapmodel/compare_values.h"
#include "mapmodel/style_dialog_fields.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"
#include "platform/messages/resource_text.h"
#include "ui/typed_field_exchange.h"

#include "ui_class_value_frame.h"

namespace {

QString Text(int id)
{
    return QString::fromStdString(LoadResourceString(id));
}

} // namespace

CClassValueFrame::CClassValueFrame(QWidget* parent)
    : QGroupBox(parent)
    , ui_(std::make_unique<Ui::ClassValueFrame>())
{
    ui_->setupUi(this);
}

CClassValueFrame::~CClassValueFrame() = default;

void CClassValueFrame::Load(ClassItemValueFields& fields)
{
    // The label is made before the kinds part ways and is written into the caller's fields, not
    // only into the edit. An unclassified item keeps its empty label.
    if (fields.kind != CClassification::kUnclassified && fields.label.empty())
        fields.label = FormatClassItemLabel(
            fields.lowValue, fields.highValue, fields.kind, fields.valueType, fields.isDefaultItem);
    LoadTypedField(*ui_->lowEdit, fields.lowValue, fields.valueType);
    LoadTypedField(*ui_->highEdit, fields.highValue, fields.valueType);
    ui_->labelEdit->setText(QString::fromStdString(fields.label));
    if (fields.kind == CClassification::kUnclassified) {
        setEnabled(false);
        ui_->valueCaption->setText(Text(kMsgNoClassValues));
        for (QWidget* w : {static_cast<QWidget*>(ui_->lowEdit), static_cast<QWidget*>(ui_->betweenCaption),
                 static_cast<QWidget*>(ui_->highEdit), static_cast<QWidget*>(ui_->labelCaption),
                 static_cast<QWidget*>(ui_->labelEdit)})
            w->hide();
        return;
    }
    if (fields.kind == CClassification::kUniqueValues) {
        // The label takes the row of the high value.
        ui_->betweenCaption->hide();
        ui_->highEdit->hide();
        // The cast relies on the form giving this frame a grid layout; another layout type there
        // would make it invalid.
        auto* grid = static_cast<QGridLayout*>(layout());
        grid->addWidget(ui_->labelCaption, 1, 0);
        grid->addWidget(ui_->labelEdit, 1, 1);
        ui_->valueCaption->setText(Text(kMsgSingleValue));
    }
    // This comes after the unique-value layout, so a default item of either kind ends up with the
    // substitute text in the low edit. That text is no value, which is why Save returns before
    // parsing it.
    if (fields.isDefaultItem) {
        ui_->valueCaption->setEnabled(false);
        ui_->lowEdit->setText(Text(kMsgOtherValues));
        ui_->lowEdit->setEnabled(false);
        ui_->betweenCaption->setEnabled(false);
        ui_->highEdit->setEnabled(false);
    }
}

bool CClassValueFrame::Save(ClassItemValueFields& fields)
{
    fields.label = ui_->labelEdit->text().toStdString();
    if (fields.kind == CClassification::kUnclassified || fields.isDefaultItem)
        return true;
    // The edits are parsed into copies, so a refused value leaves both stored values as they were;
    // the label has already been taken by then.
    std::string low = fields.lowValue;
    if (!SaveTypedField(*ui_->lowEdit, low, fields.valueType))
        return false;
    std::string high = fields.highValue;
    if (fields.kind == CClassification::kValueRanges) {
        if (!SaveTypedField(*ui_->highEdit, high, fields.valueType))
            return false;
        // Equal ends pass: 5 to 5 is accepted, 6 to 5 is refused. The comparison goes by the
        // column's type, not by the text.
        if (CompareValuesByType(low, high, fields.valueType) > 0) {
            ShowMessage(kMsgLowAboveHigh, MessageButtons::kOk, MessageIcon::kNone);
            ui_->highEdit->setFocus();
            return false;
        }
    }
    fields.lowValue = low;
    if (fields.kind == CClassification::kValueRanges)
        fields.highValue = high;
    return true;
}
