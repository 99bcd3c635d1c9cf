/*
 * Edits a font symbol's colours, alignment, background, size and font on a private copy of the
 * record, with a live preview. The constructor fills the controls from the copy and then runs the
 * change handlers once to bring the preview into line. From then on each handler writes its
 * control's value to the copy and to the preview at once. OK therefore has only the size edit left
 * to check, and the caller's record stays untouched until it reads Fields().
 */
#include "ui/itemstyle/symbol_style_dialog.h"

#include "platform/messages/message_ids.h"
#include "ui/controls/data_exchange.h"

#include "ui_symbol_style_dialog.h"

#include <QLineEdit>

CSymbolStyleDialog::CSymbolStyleDialog(
    const SymbolStyleDialogFields& fields, bool metricUnits, QWidget* parent)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::SymbolStyleDialog>())
    , fields_(fields)
    , unit_(metricUnits)
{
    ui_->setupUi(this);
    unit_.Caption(*ui_->unitCaption);
    ui_->textColorList->FillColorNumbers();
    ui_->textColorList->SelectValue(fields_.color);
    FillTextList(*ui_->horizontalList, kMsgAlignLeft, kMsgAlignRight, fields_.horizontalAlignment);
    FillTextList(*ui_->verticalList, kMsgAlignBottom, kMsgAlignAboveTop, fields_.verticalAlignment);
    FillTextList(
        *ui_->backgroundModeList, kMsgBackgroundTransparent, kMsgBackgroundBox, fields_.backgroundMode);
    ui_->backgroundColorList->FillColorNumbers();
    ui_->backgroundColorList->SelectValue(fields_.backgroundColor);
    // The limits are constants in metres and are converted to the shown unit here, as
    // SetUpSizeEdit expects; the smallest size is also the step.
    SetUpSizeEdit(*ui_->sizeEdit, unit_, unit_.ToDisplay(kSmallestSize), unit_.ToDisplay(kLargestSize),
        unit_.ToDisplay(kSmallestSize), fields_.size);
    ui_->preview->SetScale(fields_.sizeFactor);
    ui_->preview->SetFontFace(fields_.faceName);
    ui_->preview->SetFontWeight(fields_.weight);
    ui_->preview->SetItalic(fields_.italic ? 1 : 0);
    ui_->preview->SetShowAnchorLines(1);

    // No signal is connected yet, so the handlers are called by hand. They also write back what
    // the controls show; a list without a selection leaves its field alone.
    OnBackgroundColorChanged();
    OnBackgroundModeChanged(ui_->backgroundModeList->currentIndex());
    OnTextColorChanged();
    OnHorizontalAlignmentChanged(ui_->horizontalList->currentIndex());
    OnVerticalAlignmentChanged(ui_->verticalList->currentIndex());
    OnSizeChanged();
    // Set only after the preview has received all its starting values.
    ui_->preview->SetDirty(1);

    // QComboBox sends activated only for the user's own picks, so selecting an entry from code
    // does not reach these handlers.
    connect(
        ui_->backgroundColorList, &QComboBox::activated, this, &CSymbolStyleDialog::OnBackgroundColorChanged);
    connect(
        ui_->backgroundModeList, &QComboBox::activated, this, &CSymbolStyleDialog::OnBackgroundModeChanged);
    connect(ui_->textColorList, &QComboBox::activated, this, &CSymbolStyleDialog::OnTextColorChanged);
    connect(
        ui_->horizontalList, &QComboBox::activated, this, &CSymbolStyleDialog::OnHorizontalAlignmentChanged);
    connect(ui_->verticalList, &QComboBox::activated, this, &CSymbolStyleDialog::OnVerticalAlignmentChanged);
    // The size edit is a compound control, and its inner line edit reports each change of the
    // text. The form must be set up first, or findChild has nothing to find.
    connect(ui_->sizeEdit->findChild<QLineEdit*>(), &QLineEdit::textChanged, this,
        &CSymbolStyleDialog::OnSizeChanged);
    connect(ui_->fontButton, &QPushButton::clicked, this, &CSymbolStyleDialog::OnFontButton);
    connect(ui_->buttons, &QDialogButtonBox::accepted, this, &CSymbolStyleDialog::accept);
    connect(ui_->buttons, &QDialogButtonBox::rejected, this, &CSymbolStyleDialog::reject);
}

CSymbolStyleDialog::~CSymbolStyleDialog() = default;

void CSymbolStyleDialog::OnBackgroundColorChanged()
{
    if (TakeColorChoice(*ui_->backgroundColorList, fields_.backgroundColor))
        ui_->preview->SetBackgroundColor(fields_.backgroundColor);
}

void CSymbolStyleDialog::OnBackgroundModeChanged(int index)
{
    if (index < 0)
        return;
    // The index is stored as the mode itself, so the order of the entries must match the record's
    // numbering. Entry 0, transparent, disables the background colour and its caption.
    fields_.backgroundMode = index;
    ShowTextBackgroundMode(index, *ui_->preview, *ui_->backgroundColorList, *ui_->backgroundColorLabel);
}

void CSymbolStyleDialog::OnTextColorChanged()
{
    if (TakeColorChoice(*ui_->textColorList, fields_.color))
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
    // Text that is no number or is out of range leaves the last valid size in both the record and
    // the preview; accept deals with such text.
    if (TypedSize(*ui_->sizeEdit, unit_, fields_.size))
        ui_->preview->SetSize(fields_.size);
}

void CSymbolStyleDialog::OnFontButton()
{
    // The font is edited in a local copy, so Cancel leaves the record as it was. After OK
    // ChooseTextFont has already updated the preview, and only the record remains to be written.
    TextStyleFont font {fields_.faceName, fields_.weight, fields_.italic};
    if (!ChooseTextFont(
            this, font, fields_.color, fields_.backgroundMode, fields_.backgroundColor, *ui_->preview))
        return;
    fields_.faceName = font.face;
    fields_.weight = font.weight;
    fields_.italic = font.italic;
}

void CSymbolStyleDialog::accept()
{
    CDataExchange exchange(true);
    // A refused size keeps the dialog open. Nothing is copied here when it passes, because
    // OnSizeChanged has been storing each valid size as it was typed.
    if (!ui_->sizeEdit->ExchangeValue(exchange))
        return;
    QDialog::accept();
}
