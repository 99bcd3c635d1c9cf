// One text of a list (a layer name); no row is chosen beforehand, a double click confirms.
#pragma once

#include "ui/dialogs/small_dialog.h"

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class CTextChoiceDialog;
}

class CTextChoiceDialog : public CSmallDialog {
    Q_OBJECT

public:
    explicit CTextChoiceDialog(QWidget* parent = nullptr);
    ~CTextChoiceDialog() override;

    std::vector<std::string> texts;
    // On OK the text of the row chosen, empty for none.
    std::string chosenText;

protected:
    void OnInitDialog() override;
    bool OnOk() override;

private:
    std::unique_ptr<Ui::CTextChoiceDialog> ui_;
};
