// The font choice of the symbol and label style dialogs: the installed TrueType families, the
// styles of the chosen one (sorted by weight) and a preview of a sample text in the caller's
// colours. The caller sets face, weight, italic and the preview's colours, runs the dialog and
// after OK takes face, weight and italic; a face that is not installed changes nothing.
#pragma once

#include "ui/style/font_style_list.h"

#include <QDialog>

#include <map>
#include <memory>
#include <string>

namespace Ui {
class CFontChoiceDialog;
}

class CFontChoiceDialog : public QDialog {
    Q_OBJECT

public:
    explicit CFontChoiceDialog(QWidget* parent = nullptr);
    ~CFontChoiceDialog() override;

    std::string fontFace;
    int fontWeight = 0;
    int italic = 0;
    int textColor = 51;
    int backgroundMode = 0;
    int backgroundColor = 48;

    // Fills the lists and selects the caller's font; runs once, when the dialog first shows.
    void OnInitDialog();
    // The style list of a family, or none.
    const CFontStyleList* FindFamily(const std::string& family) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnFamilyChange();
    void OnStyleChange();
    void ListInstalledFonts();

    std::unique_ptr<Ui::CFontChoiceDialog> ui_;
    std::map<std::string, std::unique_ptr<CFontStyleList>> families_;
    bool initialised_ = false;
};
