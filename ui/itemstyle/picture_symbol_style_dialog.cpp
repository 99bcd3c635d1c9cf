/*
 * Edits the symbol style of a picture class: which picture, its size, and optionally four colours
 * that replace its own. The list's entries point at pictures in the layer's library, and a loaded
 * or pasted picture is copied into that library before it joins the list. Preview updates wait
 * until hasSample_ is set by the first picture shown. Size changes go to the fields at once, while
 * the picture name and the colours are taken from the lists on confirmation. Without a library the
 * list stays empty and both import buttons are disabled.
 */
#include "ui/itemstyle/picture_symbol_style_dialog.h"

#include "graphics/symbol_definition.h"
#include "graphics/symbol_library.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"
#include "platform/messages/resource_text.h"
#include "ui/controls/data_exchange.h"
#include "ui/itemstyle/picture_import.h"
#include "ui/itemstyle/symbol_name_dialog.h"

#include "ui_picture_symbol_style_dialog.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>

#include <filesystem>

namespace {

QString Text(int id)
{
    return QString::fromStdString(LoadResourceString(id));
}

// The pointer was stored as void* and must be taken out as void*, or the QVariant conversion would
// give null. No selection gives null too.
CSymbolDefinition* PictureOf(const QComboBox& list, int index)
{
    return index < 0 ? nullptr : static_cast<CSymbolDefinition*>(list.itemData(index).value<void*>());
}

} // namespace

CPictureSymbolStyleDialog::CPictureSymbolStyleDialog(
    const PictureSymbolStyleDialogFields& fields, bool metricUnits, QWidget* parent)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::PictureSymbolStyleDialog>())
    , fields_(fields)
    , unit_(metricUnits)
    , library_(LayerSymbolLibrary(fields.layer))
{
    ui_->setupUi(this);
    ui_->valueFrame->Load(fields_.values);
    unit_.Caption(*ui_->unitCaption);
    for (auto [list, code] :
        {std::pair {ui_->lineColorList, fields_.lineColor}, std::pair {ui_->fillColorList, fields_.fillColor},
            std::pair {ui_->edgeColorList, fields_.edgeColor},
            std::pair {ui_->textColorList, fields_.textColor}}) {
        list->FillColorNumbers();
        SelectColorOrFirst(*list, code);
        // One handler serves all four lists, so each connection captures which list it came from.
        CColorIndexCombo* changed = list;
        connect(list, &QComboBox::activated, this, [this, changed] { OnColorChanged(*changed); });
    }
    ui_->recolorCheck->setChecked(fields_.applyColors);
    // Choosing the stored picture draws the preview at once from the colour lists and the fields,
    // so the lists have to be filled before this.
    FillPictureList();
    EnableColorControls(fields_.applyColors);
    SetUpSizeEdit(*ui_->sizeEdit, unit_, kSmallestSize, kLargestSize, kSmallestSize, fields_.size);
    OnSizeChanged();
    ui_->loadButton->setEnabled(library_ != nullptr);
    UpdatePasteButton();
    // The paste button follows the clipboard while the dialog is open; with this as the receiver,
    // the connection ends when the dialog is destroyed.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, &CPictureSymbolStyleDialog::UpdatePasteButton);

    connect(ui_->pictureList, &QComboBox::activated, this, &CPictureSymbolStyleDialog::OnSelchangeSymbol);
    connect(ui_->recolorCheck, &QCheckBox::clicked, this, &CPictureSymbolStyleDialog::OnRecolorCheck);
    connect(ui_->sizeEdit->findChild<QLineEdit*>(), &QLineEdit::textChanged, this,
        &CPictureSymbolStyleDialog::OnSizeChanged);
    connect(ui_->loadButton, &QPushButton::clicked, this, &CPictureSymbolStyleDialog::OnLoadPicture);
    connect(ui_->pasteButton, &QPushButton::clicked, this, &CPictureSymbolStyleDialog::OnPastePicture);
    connect(ui_->buttons, &QDialogButtonBox::accepted, this, &CPictureSymbolStyleDialog::accept);
    connect(ui_->buttons, &QDialogButtonBox::rejected, this, &CPictureSymbolStyleDialog::reject);
}

CPictureSymbolStyleDialog::~CPictureSymbolStyleDialog() = default;

void CPictureSymbolStyleDialog::FillPictureList()
{
    int stored = -1;
    if (library_) {
        CSymbolLibraryIterator pictures(*library_);
        while (CSymbolDefinition* picture = pictures.Next()) {
            // The count before adding is the index the new entry will get: if the third picture
            // matches, stored becomes 2. The test on stored keeps the first match should a name
            // occur twice.
            if (stored < 0 && picture->GetName() == fields_.pictureName)
                stored = ui_->pictureList->count();
            ui_->pictureList->addItem(QString::fromStdString(FormatSymbolDisplayName(picture->GetName())),
                QVariant::fromValue(static_cast<void*>(picture)));
        }
    }
    // A stored name the library does not hold leaves the list without a selection.
    ui_->pictureList->setCurrentIndex(stored);
    OnSelchangeSymbol(stored);
}

void CPictureSymbolStyleDialog::OnSelchangeSymbol(int index)
{
    CSymbolDefinition* picture = PictureOf(*ui_->pictureList, index);
    // Without a picture the preview keeps what it shows, and hasSample_ is not set.
    if (!picture)
        return;
    ui_->preview->SetDirty(0);
    ui_->preview->SetSample(picture);
    hasSample_ = true;
    UpdatePreview();
    ui_->preview->SetDirty(1);
}

void CPictureSymbolStyleDialog::UpdatePreview()
{
    if (!hasSample_)
        return;
    ui_->preview->SetDirty(0);
    ShowPictureColors();
    ui_->preview->SetScale(fields_.sizeFactor);
    ui_->preview->SetDirty(1);
    ui_->preview->SetSampleScale(fields_.size);
}

// The flag is inverted: applying the style's colours means the picture does not use its own. The
// four codes are passed only in that case, and come from the lists because the fields do not
// follow them until OK.
void CPictureSymbolStyleDialog::ShowPictureColors()
{
    ui_->preview->SetUseOwnColors(fields_.applyColors ? 0 : 1);
    if (!fields_.applyColors)
        return;
    ui_->preview->SetEdgeColor(ui_->edgeColorList->SelectedValue());
    ui_->preview->SetFillColor(ui_->fillColorList->SelectedValue());
    ui_->preview->SetLineColor(ui_->lineColorList->SelectedValue());
    ui_->preview->SetTextColor(ui_->textColorList->SelectedValue());
}

void CPictureSymbolStyleDialog::EnableColorControls(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*> {ui_->lineColorList, ui_->lineColorLabel,
             ui_->fillColorList, ui_->fillColorLabel, ui_->edgeColorList, ui_->edgeColorLabel,
             ui_->textColorList, ui_->textColorLabel})
        w->setEnabled(on);
}

// Like OK, the check box takes and checks the fields; what is wrong is said, and the colours
// follow the box all the same.
void CPictureSymbolStyleDialog::OnRecolorCheck()
{
    // The result can be ignored because ExchangeFields takes the check box before anything that
    // may fail, so applyColors is right below even if the size or a value was refused.
    ExchangeFields();
    EnableColorControls(fields_.applyColors);
    if (!hasSample_)
        return;
    ui_->preview->SetDirty(0);
    if (fields_.applyColors) {
        ui_->preview->SetEdgeColor(ui_->edgeColorList->SelectedValue());
        ui_->preview->SetFillColor(ui_->fillColorList->SelectedValue());
        ui_->preview->SetLineColor(ui_->lineColorList->SelectedValue());
        ui_->preview->SetTextColor(ui_->textColorList->SelectedValue());
    }
    ui_->preview->SetDirty(1);
    ui_->preview->SetUseOwnColors(fields_.applyColors ? 0 : 1);
}

// Only the preview changes here; accept reads the lists itself. A colour chosen before any picture
// is shown is not lost, since ShowPictureColors reads the lists when one appears.
void CPictureSymbolStyleDialog::OnColorChanged(CColorIndexCombo& list)
{
    if (!hasSample_ || list.currentIndex() < 0)
        return;
    const int code = list.SelectedValue();
    // The lists are told apart by address, and the text colour is the remaining case: a fifth list
    // would need its own branch.
    if (&list == ui_->edgeColorList)
        ui_->preview->SetEdgeColor(code);
    else if (&list == ui_->fillColorList)
        ui_->preview->SetFillColor(code);
    else if (&list == ui_->lineColorList)
        ui_->preview->SetLineColor(code);
    else
        ui_->preview->SetTextColor(code);
}

// Unusable text keeps the last size. Without a sample the size is still stored, and UpdatePreview
// applies it once a picture is chosen.
void CPictureSymbolStyleDialog::OnSizeChanged()
{
    double metres = 0;
    if (!TypedSize(*ui_->sizeEdit, unit_, metres))
        return;
    fields_.size = static_cast<float>(metres);
    if (hasSample_)
        ui_->preview->SetSampleScale(fields_.size);
}

void CPictureSymbolStyleDialog::UpdatePasteButton()
{
    ui_->pasteButton->setEnabled(library_ && ClipboardHasPicture());
}

void CPictureSymbolStyleDialog::OnLoadPicture()
{
    QFileDialog files(this, {}, {}, Text(kMsgPictureFileFilter));
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setFileMode(QFileDialog::ExistingFile);
    files.setDefaultSuffix(Text(kMsgSymbolLibraryExtension));
    files.selectFile(Text(kMsgPictureInitialFileName));
    if (files.exec() != QDialog::Accepted || files.selectedFiles().isEmpty())
        return;
    ImportPictureFile(files.selectedFiles().front().toStdString());
}

// True only if a picture was really added to the layer's library; a failed read and a cancelled
// name dialog both give false. The file's name without its folder serves as the message's argument
// and as the prefix of the new name.
bool CPictureSymbolStyleDialog::ImportPictureFile(const std::string& path)
{
    if (!library_)
        return false;
    std::unique_ptr<CSymbolLibrary> imported;
    const int result = ReadPictureFile(path, imported);
    const std::string fileName = std::filesystem::path(path).filename().string();
    if (result != 0) {
        ShowMessage(PictureFileMessage(result), {fileName});
        return false;
    }
    return AdoptPicture(*imported, fileName);
}

void CPictureSymbolStyleDialog::OnPastePicture()
{
    if (!library_)
        return;
    const std::string prefix = LoadResourceString(kMsgClipboardPictureName);
    std::unique_ptr<CSymbolLibrary> imported;
    if (ReadClipboardPicture(*library_, prefix, imported) != 0) {
        ShowMessage(kMsgNoClipboardPicture);
        return;
    }
    // The temporary library is a local of this function and lives until the name dialog and the
    // copying are done.
    AdoptPicture(*imported, prefix);
}

bool CPictureSymbolStyleDialog::AdoptPicture(CSymbolLibrary& imported, const std::string& prefix)
{
    CSymbolNameDialog names(imported, *library_, prefix, this);
    if (names.exec() != QDialog::Accepted || !names.ChosenPicture())
        return false;
    // The chosen picture goes away with the temporary library, so the list must point at the copy.
    // The copy stays in the layer's library even if this dialog is then cancelled; only the use of
    // its name waits for OK.
    CSymbolDefinition* copy = AddNamedCopy(*library_, *names.ChosenPicture(), prefix);
    ui_->pictureList->addItem(QString::fromStdString(FormatSymbolDisplayName(copy->GetName())),
        QVariant::fromValue(static_cast<void*>(copy)));
    // The new entry is the last one: with five pictures before, the count is now 6 and the index
    // 5.
    const int index = ui_->pictureList->count() - 1;
    ui_->pictureList->setCurrentIndex(index);
    OnSelchangeSymbol(index);
    return true;
}

bool CPictureSymbolStyleDialog::ExchangeFields()
{
    fields_.applyColors = ui_->recolorCheck->isChecked();
    CDataExchange exchange(true);
    // The size is checked first, and the class values are neither checked nor saved if it is
    // refused.
    return ui_->sizeEdit->ExchangeValue(exchange) && ui_->valueFrame->Save(fields_.values);
}

void CPictureSymbolStyleDialog::accept()
{
    if (!ExchangeFields())
        return;
    // Without a selection the stored name is kept, so confirming does not erase the name of a
    // picture the library does not hold.
    if (CSymbolDefinition* picture = PictureOf(*ui_->pictureList, ui_->pictureList->currentIndex()))
        fields_.pictureName = std::string(picture->GetName());
    double metres = 0;
    if (TypedSize(*ui_->sizeEdit, unit_, metres))
        fields_.size = static_cast<float>(metres);
    // The colours are stored whether or not they are applied, so they are still there when
    // recolouring is switched on later.
    fields_.lineColor = ui_->lineColorList->SelectedValue();
    fields_.fillColor = ui_->fillColorList->SelectedValue();
    fields_.edgeColor = ui_->edgeColorList->SelectedValue();
    fields_.textColor = ui_->textColorList->SelectedValue();
    QDialog::accept();
}
