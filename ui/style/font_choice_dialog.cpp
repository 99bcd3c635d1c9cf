/*
 * Lets the user pick an installed font by family and style and shows the pick in a preview. The
 * first showEvent runs OnInitDialog, which fills families_ and the family list and then selects
 * the font named by fontFace, fontWeight and italic. From there a family change refills the style
 * list and goes on to OnStyleChange, which writes those three members and passes them to the
 * preview. They are thus both input and result, and must be set before the dialog is shown.
 */
#include "ui/style/font_choice_dialog.h"

#include "graphics/font_enumerator.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/resource_text.h"
#include "ui_font_choice_dialog.h"

#include <QApplication>
#include <QCollator>

#include <algorithm>
#include <new>
#include <vector>

namespace {

constexpr double kPreviewSize = 0.01;

// The wait cursor for a scope.
class WaitCursor {
public:
    // Qt stacks override cursors, so each set needs exactly one restore; a copy of this object
    // would restore twice, hence the deleted copies.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

CFontChoiceDialog::CFontChoiceDialog(QWidget* parent)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::CFontChoiceDialog>())
{
    ui_->setupUi(this);
    // The activated signal comes from the user's choice, not from setCurrentIndex, so code that
    // selects an entry has to call the handler itself.
    connect(ui_->family_1244, &QComboBox::activated, this, &CFontChoiceDialog::OnFamilyChange);
    connect(ui_->style_1243, &QComboBox::activated, this, &CFontChoiceDialog::OnStyleChange);
}

CFontChoiceDialog::~CFontChoiceDialog() = default;

void CFontChoiceDialog::showEvent(QShowEvent* event)
{
    if (!initialised_)
        OnInitDialog();
    QDialog::showEvent(event);
}

const CFontStyleList* CFontChoiceDialog::FindFamily(const std::string& family) const
{
    const auto it = families_.find(family);
    return it == families_.end() ? nullptr : it->second.get();
}

void CFontChoiceDialog::ListInstalledFonts()
{
    CFontEnumerator enumerator(0);
    FontStyleRecord record;
    const auto next = [&] {
        try {
            return enumerator.Next(record);
        } catch (const std::bad_alloc&) {
            return enumerator.Next(record); // the styles that could be listed
        }
    };
    std::vector<QString> names;
    while (next()) {
        // The lookup adds an empty slot for a face not met before, so a family is named once
        // however many styles it has.
        auto& list = families_[record.faceName];
        if (!list) {
            list = std::make_unique<CFontStyleList>();
            names.push_back(QString::fromUtf8(record.faceName));
        }
        list->InsertSorted(record);
    }
    // Sorted, so that a face's own family comes before longer names that begin with it.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(names.begin(), names.end(), collator);
    for (const QString& name : names)
        ui_->family_1244->addItem(name);
}

void CFontChoiceDialog::OnInitDialog()
{
    initialised_ = true;
    WaitCursor wait;
    CSymbolPreview& preview = *ui_->preview_1245;
    preview.SetDirty(0);
    preview.SetScale(1.0);
    preview.SetSize(kPreviewSize);
    preview.SetTextColor(textColor);
    preview.SetBackgroundMode(backgroundMode);
    preview.SetBackgroundColor(backgroundColor);
    preview.SetHorizontalAlignment(1);
    preview.SetVerticalAlignment(2);
    preview.SetShowAnchorLines(0);
    preview.SetText(LoadResourceString(kMsgFontSampleText));
    preview.SetDirty(1);

    ListInstalledFonts();
    // A combo box selects its first item when it is filled from empty; without this, a dialog
    // opened with no font would seem to have one chosen.
    ui_->family_1244->setCurrentIndex(-1);
    if (fontFace.empty())
        return;
    // Copies, because OnFamilyChange selects the first style and OnStyleChange then overwrites the
    // members: a wanted weight of 700 would be lost to that of the first style.
    const std::string face = fontFace;
    const int weight = fontWeight;
    const int wantItalic = italic;
    // A prefix match: with Sans and Sans Mono installed, the face Sans finds Sans. With Sans Mono
    // alone it finds that one, and the exact FindFamily below then finds nothing, which leaves the
    // first style selected.
    const int family = ui_->family_1244->findText(QString::fromStdString(face), Qt::MatchStartsWith);
    if (family < 0)
        return;
    ui_->family_1244->setCurrentIndex(family);
    OnFamilyChange();
    if (const CFontStyleList* list = FindFamily(face)) {
        if (const FontStyleRecord* style = list->FindByWeight(weight, wantItalic)) {
            const int index
                = ui_->style_1243->findText(QString::fromUtf8(style->styleName), Qt::MatchStartsWith);
            if (index >= 0) {
                ui_->style_1243->setCurrentIndex(index);
                OnStyleChange();
            }
        }
    }
}

void CFontChoiceDialog::OnFamilyChange()
{
    const CFontStyleList* list = FindFamily(ui_->family_1244->currentText().toStdString());
    if (ui_->family_1244->currentIndex() < 0 || !list)
        return;
    ui_->style_1243->clear();
    for (int i = 0; i < list->GetCount(); ++i)
        ui_->style_1243->addItem(QString::fromUtf8(list->GetAt(i).styleName));
    ui_->style_1243->setCurrentIndex(0);
    OnStyleChange();
}

void CFontChoiceDialog::OnStyleChange()
{
    const CFontStyleList* list = FindFamily(ui_->family_1244->currentText().toStdString());
    if (ui_->style_1243->currentIndex() < 0 || !list)
        return;
    // The members are written only once a record is found, so a style that is not in the list
    // leaves the previous choice in place.
    const FontStyleRecord* record = list->FindByStyleName(ui_->style_1243->currentText().toStdString());
    if (!record)
        return;
    fontFace = record->faceName;
    fontWeight = record->weight;
    italic = record->italic;
    CSymbolPreview& preview = *ui_->preview_1245;
    preview.SetDirty(0);
    preview.SetFontFace(fontFace);
    preview.SetFontWeight(fontWeight);
    preview.SetDirty(1);
    preview.SetItalic(italic);
}
