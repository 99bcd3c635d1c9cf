// The style of a picture-symbol class: a picture of the layer's symbol library, its size in
// metres or inches, its own colours or four chosen ones, and the class's values and label, beside
// a live preview. Pictures are added to the layer's library from files and from the clipboard,
// each named first; they stay there even when the dialog is cancelled.
#pragma once

#include "mapmodel/style_dialog_fields.h"
#include "ui/itemstyle/style_field_rules.h"

#include <QDialog>

#include <memory>
#include <string>

class CColorIndexCombo;
class CSymbolDefinition;
class CSymbolLibrary;

namespace Ui {
class PictureSymbolStyleDialog;
}

class CPictureSymbolStyleDialog : public QDialog {
    Q_OBJECT
public:
    // The size range and step in the shown unit.
    static constexpr double kSmallestSize = 0.001;
    static constexpr double kLargestSize = 10.0;

    CPictureSymbolStyleDialog(
        const PictureSymbolStyleDialogFields& fields, bool metricUnits, QWidget* parent = nullptr);
    ~CPictureSymbolStyleDialog() override;

    const PictureSymbolStyleDialogFields& Fields() const { return fields_; }

    // Imports the pictures of a file and lets the user name one; false when nothing was added.
    bool ImportPictureFile(const std::string& path);

public Q_SLOTS:
    void accept() override;

private:
    void FillPictureList();
    // Takes the recolour flag, the size and the values from the controls as OK does, checking
    // them; false (with the message shown) when one is refused.
    bool ExchangeFields();
    void OnSelchangeSymbol(int index);
    void OnRecolorCheck();
    void OnColorChanged(CColorIndexCombo& list);
    void OnSizeChanged();
    void OnLoadPicture();
    void OnPastePicture();
    void UpdatePasteButton();
    void EnableColorControls(bool on);
    void UpdatePreview();
    void ShowPictureColors();
    // Lets the user name one of the imported pictures and adds it to the layer's library.
    bool AdoptPicture(CSymbolLibrary& imported, const std::string& prefix);

    std::unique_ptr<Ui::PictureSymbolStyleDialog> ui_;
    PictureSymbolStyleDialogFields fields_;
    CSizeUnit unit_;
    CSymbolLibrary* library_;
    bool hasSample_ = false;
};
