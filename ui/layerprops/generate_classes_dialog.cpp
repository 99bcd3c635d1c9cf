/*
 * Asks for the method, the number of classes and the two end colours of class generation. The
 * class count set before the first show steers the dialog: above zero, method and count can be
 * edited and are read back on OK; otherwise both are disabled and only the colours are taken.
 * showEvent moves the members into the controls and accept moves them back, so the getters give
 * the user's choice only after OK.
 */
#include "ui/layerprops/generate_classes_dialog.h"

#include "graphics/color_table.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/resource_text.h"
#include "ui/controls/data_exchange.h"

#include "ui_generate_classes_dialog.h"

namespace {

constexpr int kMinimumCount = 1;
constexpr int kMaximumCount = 1000;

// The count field wide enough for the largest count beside its arrows.
void FitToLargestCount(QWidget& edit)
{
    const QString largest = QString::number(kMaximumCount);
    edit.setMinimumWidth(
        edit.minimumSizeHint().width() + edit.fontMetrics().horizontalAdvance(largest + "  "));
}

} // namespace

CGenerateClassesDialog::CGenerateClassesDialog(QWidget* parent)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::GenerateClassesDialog>())
{
    ui_->setupUi(this);
    FitToLargestCount(*ui_->countEdit);
    ui_->startColorList->FillColorNumbers();
    ui_->endColorList->FillColorNumbers();
}

CGenerateClassesDialog::~CGenerateClassesDialog() = default;

void CGenerateClassesDialog::showEvent(QShowEvent* event)
{
    // Filled on the first show only; a later one would add the method entry again and overwrite
    // what the user entered.
    if (!initialised_) {
        initialised_ = true;
        if (classCount_ > 0) {
            ui_->methodList->addItem(QString::fromStdString(LoadResourceString(kMsgEqualCounts)));
            methodIndex_ = 0;
            ui_->countEdit->SetStep(1);
            ui_->countEdit->SetRange(kMinimumCount, kMaximumCount);
            ui_->countEdit->SetValue(classCount_);
        } else {
            methodIndex_ = -1;
            for (QWidget* w : {static_cast<QWidget*>(ui_->countEdit), static_cast<QWidget*>(ui_->methodList),
                     static_cast<QWidget*>(ui_->methodLabel), static_cast<QWidget*>(ui_->countLabel),
                     static_cast<QWidget*>(ui_->countRangeLabel)})
                w->setEnabled(false);
        }
        ui_->methodList->setCurrentIndex(methodIndex_);
        ui_->startColorList->setCurrentIndex(startColor_);
        ui_->endColorList->setCurrentIndex(endColor_);
    }
    QDialog::showEvent(event);
}

void CGenerateClassesDialog::accept()
{
    if (classCount_ > 0) {
        CDataExchange exchange(true);
        // A refused count returns before QDialog::accept, so the dialog stays open with its
        // members unchanged.
        if (!ui_->countEdit->ExchangeValue(exchange))
            return;
        ui_->countEdit->GetValue(classCount_);
        methodIndex_ = ui_->methodList->currentIndex();
    }
    // List rows count from 0, so the first colour's code is added to turn a row into a colour
    // code.
    startColor_ = ui_->startColorList->currentIndex() + kFirstPickerColor;
    endColor_ = ui_->endColorList->currentIndex() + kFirstPickerColor;
    QDialog::accept();
}
