#include "ui/layerprops/generate_classes_dialog.h"

#include "graphics/color_table.h"
#include "platform/messages/message_sink.h"
#include "platform/messages/resource_text.h"

#include "ui_generate_classes_dialog.h"

namespace {

constexpr int kMsgEqualCounts = 62083;
constexpr int kMsgWholeNumberRange = 61714;
constexpr int kMinimumCount = 1;
constexpr int kMaximumCount = 1000;

} // namespace

CGenerateClassesDialog::CGenerateClassesDialog(QWidget* parent)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::GenerateClassesDialog>())
{
    ui_->setupUi(this);
    ui_->startColorList->FillColorNumbers();
    ui_->endColorList->FillColorNumbers();
}

CGenerateClassesDialog::~CGenerateClassesDialog() = default;

void CGenerateClassesDialog::showEvent(QShowEvent* event)
{
    if (!initialised_) {
        initialised_ = true;
        if (classCount_ > 0) {
            ui_->methodList->addItem(QString::fromStdString(LoadResourceString(kMsgEqualCounts)));
            methodIndex_ = 0;
            ui_->countEdit->setText(QString::number(classCount_));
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
        bool isNumber = false;
        const int count = ui_->countEdit->text().trimmed().toInt(&isNumber);
        if (!isNumber || count < kMinimumCount || count > kMaximumCount) {
            ShowMessage(kMsgWholeNumberRange, {std::to_string(kMinimumCount), std::to_string(kMaximumCount)});
            ui_->countEdit->setFocus();
            ui_->countEdit->selectAll();
            return;
        }
        classCount_ = count;
        methodIndex_ = ui_->methodList->currentIndex();
    }
    startColor_ = ui_->startColorList->currentIndex() + kFirstPickerColor;
    endColor_ = ui_->endColorList->currentIndex() + kFirstPickerColor;
    QDialog::accept();
}
