/*
 * Edits a copy of the label style and mirrors each change in a preview. The constructor loads the
 * widgets and the preview from the copy and connects the signals last, so loading does not run the
 * handlers by itself. Each handler then writes one part of the copy and passes it to the preview.
 * Confirming checks the size once more, and the caller reads the result through Fields(). The
 * three derived dialogs differ in their title and in whether the line positions show.
 */
#include "ui/itemstyle/label_style_dialog.h"

#include "datasource/user_value_formats.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/resource_text.h"
#include "ui/controls/data_exchange.h"
#include "ui/layerprops/scale_range_dialog.h"

#include "ui_label_style_dialog.h"

#include <QLineEdit>

namespace {

constexpr int kSampleHorizontalAlignment = 1;
constexpr int kSampleVerticalAlignment = 2;
// These are the values kept in styleCode. Above and on are compared when the dialog opens; below
// is what remains, so it is only written, when its button is clicked.
constexpr int kPositionAbove = 0;
constexpr int kPositionOn = 1;
constexpr int kPositionBelow = 2;

} // namespace

CLabelStyleDialog::CLabelStyleDialog(const LabelStyleDialogFields& fields, bool metricUnits,
    bool linePositions, const QString& title, QWidget* parent)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::LabelStyleDialog>())
    , fields_(fields)
    , unit_(metricUnits)
{
    ui_->setupUi(this);
    setWindowTitle(title);
    ui_->scaleIndependentCheck->setChecked(fields_.scaleIndependent);
    UpdateRangeText();
    unit_.Caption(*ui_->unitCaption);
    ui_->textColorList->FillColorNumbers();
    ui_->backgroundColorList->FillColorNumbers();
    // The lists show codes outside the palette as their first entry; the fields keep them.
    SelectColorOrFirst(*ui_->textColorList, fields_.color);
    SelectColorOrFirst(*ui_->backgroundColorList, fields_.backgroundColor);
    FillTextList(
        *ui_->backgroundModeList, kMsgBackgroundTransparent, kMsgBackgroundBox, fields_.backgroundMode);

    CSymbolPreview& preview = *ui_->preview;
    // The preview is filled between SetDirty(0) and SetDirty(1); a further initial setting belongs
    // inside this pair.
    preview.SetDirty(0);
    preview.SetSize(fields_.size);
    preview.SetScale(PreviewScale());
    preview.SetFontFace(fields_.faceName);
    preview.SetFontWeight(fields_.weight);
    preview.SetItalic(fields_.italic ? 1 : 0);
    preview.SetHorizontalAlignment(kSampleHorizontalAlignment);
    preview.SetVerticalAlignment(kSampleVerticalAlignment);
    preview.SetShowAnchorLines(0);
    preview.SetText(LoadResourceString(kMsgSampleLabel));
    preview.SetTextColor(fields_.color);
    preview.SetBackgroundMode(fields_.backgroundMode);
    preview.SetBackgroundColor(fields_.backgroundColor);
    preview.SetDirty(1);
    // Called by hand because nothing is connected yet: it brings the background colour list, its
    // label and the preview in line with the mode the list shows.
    OnBackgroundModeChanged(ui_->backgroundModeList->currentIndex());

    ui_->positionGroup->setVisible(linePositions);
    if (linePositions) {
        // A code of 7 checks the button for below but stays 7 in the fields until a button is
        // clicked, since setChecked does not emit clicked.
        QRadioButton* shown = fields_.styleCode == kPositionAbove ? ui_->positionAbove
            : fields_.styleCode == kPositionOn                    ? ui_->positionOn
                                                                  : ui_->positionBelow;
        shown->setChecked(true);
        for (const auto& [button, code] : {std::pair {ui_->positionAbove, kPositionAbove},
                 std::pair {ui_->positionOn, kPositionOn}, std::pair {ui_->positionBelow, kPositionBelow}}) {
            // The handler runs long after this loop's list is gone, so it captures its own copy of
            // the code.
            const int position = code;
            connect(button, &QRadioButton::clicked, this, [this, position] { fields_.styleCode = position; });
        }
    }
    // The edit is set up first and then read back through the same path as typing, so the field
    // and the preview both hold the size as the edit shows it.
    SetUpSizeEdit(*ui_->sizeEdit, unit_, kSmallestSize, kLargestSize, kSmallestSize, fields_.size);
    OnSizeChanged();

    connect(ui_->textColorList, &QComboBox::activated, this, &CLabelStyleDialog::OnTextColorChanged);
    connect(
        ui_->backgroundColorList, &QComboBox::activated, this, &CLabelStyleDialog::OnBackgroundColorChanged);
    connect(
        ui_->backgroundModeList, &QComboBox::activated, this, &CLabelStyleDialog::OnBackgroundModeChanged);
    connect(
        ui_->scaleIndependentCheck, &QCheckBox::clicked, this, &CLabelStyleDialog::OnScaleIndependentCheck);
    // The signal comes from the line edit inside the size control, so the preview follows the text
    // while it is being typed.
    connect(ui_->sizeEdit->findChild<QLineEdit*>(), &QLineEdit::textChanged, this,
        &CLabelStyleDialog::OnSizeChanged);
    connect(ui_->fontButton, &QPushButton::clicked, this, &CLabelStyleDialog::OnFontButton);
    connect(ui_->scaleRangeButton, &QPushButton::clicked, this, &CLabelStyleDialog::OnScaleRangeButton);
    connect(ui_->buttons, &QDialogButtonBox::accepted, this, &CLabelStyleDialog::accept);
    connect(ui_->buttons, &QDialogButtonBox::rejected, this, &CLabelStyleDialog::reject);
}

CLabelStyleDialog::~CLabelStyleDialog() = default;

void CLabelStyleDialog::OnTextColorChanged()
{
    if (TakeColorChoice(*ui_->textColorList, fields_.color))
        ui_->preview->SetTextColor(fields_.color);
}

void CLabelStyleDialog::OnBackgroundColorChanged()
{
    if (TakeColorChoice(*ui_->backgroundColorList, fields_.backgroundColor))
        ui_->preview->SetBackgroundColor(fields_.backgroundColor);
}

// The row number itself is stored as the mode, so the order of the list's entries must match the
// mode codes. An index of -1, no selection, leaves the mode unchanged.
void CLabelStyleDialog::OnBackgroundModeChanged(int index)
{
    if (index < 0)
        return;
    fields_.backgroundMode = index;
    ShowTextBackgroundMode(index, *ui_->preview, *ui_->backgroundColorList, *ui_->backgroundColorLabel);
}

// With a sizeFactor of 2.5, checking the box draws the sample at scale 1.0 and clearing it returns
// to 2.5.
void CLabelStyleDialog::OnScaleIndependentCheck()
{
    fields_.scaleIndependent = ui_->scaleIndependentCheck->isChecked();
    ui_->preview->SetScale(PreviewScale());
}

// Text that TypedSize does not accept, such as a half-typed number, changes nothing: the field and
// the preview keep the last usable size. The field holds metres whatever unit is shown.
void CLabelStyleDialog::OnSizeChanged()
{
    double metres = 0;
    if (!TypedSize(*ui_->sizeEdit, unit_, metres))
        return;
    fields_.size = static_cast<float>(metres);
    ui_->preview->SetSize(fields_.size);
}

void CLabelStyleDialog::OnFontButton()
{
    // The choice is made in a local copy, so cancelling leaves the three font fields untouched.
    TextStyleFont font {fields_.faceName, fields_.weight, fields_.italic};
    if (!ChooseTextFont(
            this, font, fields_.color, fields_.backgroundMode, fields_.backgroundColor, *ui_->preview))
        return;
    fields_.faceName = font.face;
    fields_.weight = font.weight;
    fields_.italic = font.italic;
}

void CLabelStyleDialog::accept()
{
    fields_.scaleIndependent = ui_->scaleIndependentCheck->isChecked();
    // The exchange runs from the edit to the program. A refused size returns before
    // QDialog::accept, which keeps the dialog open.
    CDataExchange exchange(true);
    if (!ui_->sizeEdit->ExchangeValue(exchange))
        return;
    QDialog::accept();
}

void CLabelStyleDialog::UpdateRangeText()
{
    ui_->rangeText->setText(
        QString::fromStdString(FormatValuePair(fields_.scaleMinimum, fields_.scaleMaximum)));
}

// The bounds limit the choice but are not changed by it. The two ends are replaced together, and
// only when the range dialog is accepted; the shown text is then rebuilt from them.
void CLabelStyleDialog::OnScaleRangeButton()
{
    CScaleRangeDialog range(this);
    range.SetRange(fields_.scaleMinimum, fields_.scaleMaximum);
    range.SetBounds(fields_.boundMinimum, fields_.boundMaximum);
    if (range.exec() != QDialog::Accepted)
        return;
    fields_.scaleMinimum = range.From();
    fields_.scaleMaximum = range.To();
    UpdateRangeText();
}

CAreaLabelStyleDialog::CAreaLabelStyleDialog(
    const LabelStyleDialogFields& fields, bool metricUnits, QWidget* parent)
    : CLabelStyleDialog(fields, metricUnits, false, tr("Area labels"), parent)
{
}

CPictureLabelStyleDialog::CPictureLabelStyleDialog(
    const LabelStyleDialogFields& fields, bool metricUnits, QWidget* parent)
    : CLabelStyleDialog(fields, metricUnits, false, tr("Symbol labels"), parent)
{
}

// Passing true for the line positions shows the position group and connects its buttons; the area
// and symbol dialogs pass false, so their styleCode stays as it came.
CLineLabelStyleDialog::CLineLabelStyleDialog(
    const LabelStyleDialogFields& fields, bool metricUnits, QWidget* parent)
    : CLabelStyleDialog(fields, metricUnits, true, tr("Line labels"), parent)
{
}
