#include "ui/itemstyle/symbol_style_dialog.h"

#include "platform/messages/resource_text.h"
#include "ui/controls/data_exchange.h"
#include "ui/itemstyle/style_field_rules.h"
#include "ui/style/font_choice_dialog.h"

#include "ui_symbol_style_dialog.h"

#include <QLineEdit>

namespace {

constexpr int kMsgImperialSizeUnit = 62017;
constexpr int kMsgFirstHorizontal = 62051; // to 62053
constexpr int kMsgFirstVertical = 62054; // to 62058
constexpr int kMsgFirstBackground = 62059; // to 62061
constexpr int kSizeDecimals = 3;

} // namespace

CSymbolStyleDialog::CSymbolStyleDialog(
    const SymbolStyleDialogFields& fields, bool metricUnits, QWidget* parent)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::SymbolStyleDialog>())
    , fields_(fields)
    , metric_(metricUnits)
{
    ui_->setupUi(this);
    if (!metric_)
        ui_->unitCaption->setText(QString::fromStdString(LoadResourceString(kMsgImperialSizeUnit)));
    ui_->textColorList->FillColorNumbers();
    ui_->textColorList->SelectValue(fields_.color);
    FillTextList(
        *ui_->horizontalList, kMsgFirstHorizontal, kMsgFirstHorizontal + 2, fields_.horizontalAlignment);
    FillTextList(*ui_->verticalList, kMsgFirstVertical, kMsgFirstVertical + 4, fields_.verticalAlignment);
    FillTextList(
        *ui_->backgroundModeList, kMsgFirstBackground, kMsgFirstBackground + 2, fields_.backgroundMode);
    ui_->backgroundColorList->FillColorNumbers();
    ui_->backgroundColorList->SelectValue(fields_.backgroundColor);
    ui_->sizeEdit->SetDecimals(kSizeDecimals);
    ui_->sizeEdit->SetRange(ToDisplay(kSmallestSize), ToDisplay(kLargestSize));
    ui_->sizeEdit->SetStep(ToDisplay(kSmallestSize));
    ui_->sizeEdit->SetValue(ToDisplay(fields_.size));
    ui_->preview->SetScale(fields_.sizeFactor);
    ui_->preview->SetFontFace(fields_.faceName);
    ui_->preview->SetFontWeight(fields_.weight);
    ui_->preview->SetItalic(fields_.italic ? 1 : 0);
    ui_->preview->SetShowAnchorLines(1);

    OnBackgroundColorChanged();
    OnBackgroundModeChanged(ui_->backgroundModeList->currentIndex());
    OnTextColorChanged();
    OnHorizontalAlignmentChanged(ui_->horizontalList->currentIndex());
    OnVerticalAlignmentChanged(ui_->verticalList->currentIndex());
    OnSizeChanged();
    ui_->preview->SetDirty(1);

    connect(
        ui_->backgroundColorList, &QComboBox::activated, this, &CSymbolStyleDialog::OnBackgroundColorChanged);
    connect(
        ui_->backgroundModeList, &QComboBox::activated, this, &CSymbolStyleDialog::OnBackgroundModeChanged);
    connect(ui_->textColorList, &QComboBox::activated, this, &CSymbolStyleDialog::OnTextColorChanged);
    connect(
        ui_->horizontalList, &QComboBox::activated, this, &CSymbolStyleDialog::OnHorizontalAlignmentChanged);
    connect(ui_->verticalList, &QComboBox::activated, this, &CSymbolStyleDialog::OnVerticalAlignmentChanged);
    connect(ui_->sizeEdit->findChild<QLineEdit*>(), &QLineEdit::textChanged, this,
        &CSymbolStyleDialog::OnSizeChanged);
    connect(ui_->fontButton, &QPushButton::clicked, this, &CSymbolStyleDialog::OnFontButton);
    connect(ui_->buttons, &QDialogButtonBox::accepted, this, &CSymbolStyleDialog::accept);
    connect(ui_->buttons, &QDialogButtonBox::rejected, this, &CSymbolStyleDialog::reject);
}

CSymbolStyleDialog::~CSymbolStyleDialog() = default;

void CSymbolStyleDialog::OnBackgroundColorChanged()
{
    if (ui_->backgroundColorList->currentIndex() < 0)
        return;
    fields_.backgroundColor = ui_->backgroundColorList->SelectedValue();
    ui_->preview->SetBackgroundColor(fields_.backgroundColor);
}

void CSymbolStyleDialog::OnBackgroundModeChanged(int index)
{
    if (index < 0)
        return;
    fields_.backgroundMode = index;
    ui_->preview->SetBackgroundMode(index);
    ui_->backgroundColorList->setEnabled(index != 0);
    ui_->backgroundColorLabel->setEnabled(index != 0);
}

void CSymbolStyleDialog::OnTextColorChanged()
{
    if (ui_->textColorList->currentIndex() < 0)
        return;
    fields_.color = ui_->textColorList->SelectedValue();
    ui_->preview->SetTextColor(fields_.color);
}

void CSymbolStyleDialog::OnHorizontalAlignmentChanged(int index)
{
    if (index < 0)
        return;
    fields_.horizontalAlignment = index;
    ui_->preview->SetHorizontalAlignment(index);
}

void CSymbolStyleDialog::OnVerticalAlignmentChanged(int index)
{
    if (index < 0)
        return;
    fields_.verticalAlignment = index;
    ui_->preview->SetVerticalAlignment(index);
}

void CSymbolStyleDialog::OnSizeChanged()
{
    double shown = 0;
    if (!ui_->sizeEdit->GetValue(shown) || !ui_->sizeEdit->IsInRange(shown))
        return;
    fields_.size = shown > 0 ? FromDisplay(shown) : shown;
    ui_->preview->SetSize(fields_.size);
}

void CSymbolStyleDialog::OnFontButton()
{
    CFontChoiceDialog fonts(this);
    fonts.fontFace = fields_.faceName;
    fonts.fontWeight = fields_.weight;
    fonts.italic = fields_.italic ? 1 : 0;
    fonts.textColor = fields_.color;
    fonts.backgroundMode = fields_.backgroundMode;
    fonts.backgroundColor = fields_.backgroundColor;
    if (fonts.exec() != QDialog::Accepted)
        return;
    fields_.faceName = fonts.fontFace;
    fields_.weight = fonts.fontWeight;
    fields_.italic = fonts.italic != 0;
    ui_->preview->SetDirty(0);
    ui_->preview->SetFontFace(fields_.faceName);
    ui_->preview->SetFontWeight(fields_.weight);
    ui_->preview->SetDirty(1);
    ui_->preview->SetItalic(fields_.italic ? 1 : 0);
}

void CSymbolStyleDialog::accept()
{
    CDataExchange exchange(true);
    if (!ui_->sizeEdit->ExchangeValue(exchange))
        return;
    QDialog::accept();
}
