// One of the places a place search found, chosen by its name; a double click confirms.
#pragma once

#include "ui/dialogs/small_dialog.h"

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class CListChoiceDialog;
}

class CListChoiceDialog : public CSmallDialog {
    Q_OBJECT

public:
    explicit CListChoiceDialog(QWidget* parent = nullptr);
    ~CListChoiceDialog() override;

    // The names of the places, in the order of the search results.
    std::vector<std::string> names;
    // On OK the row chosen, -1 for none.
    int chosenIndex = 0;

protected:
    void OnInitDialog() override;
    bool OnOk() override;

private:
    std::unique_ptr<Ui::CListChoiceDialog> ui_;
};
