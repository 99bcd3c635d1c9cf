// One of the link definitions that apply to the selected objects, chosen by its name; a double
// click confirms. Without any definition it says so and ends at once with Cancel.
#pragma once

#include "ui/dialogs/small_dialog.h"

#include <memory>
#include <vector>

class CLinkDefinition;

namespace Ui {
class CLinkDefinitionChoiceDialog;
}

class CLinkDefinitionChoiceDialog : public CSmallDialog {
    Q_OBJECT

public:
    explicit CLinkDefinitionChoiceDialog(QWidget* parent = nullptr);
    ~CLinkDefinitionChoiceDialog() override;

    // Not owned.
    std::vector<CLinkDefinition*> definitions;
    int chosenIndex = 0;

    int exec() override;

protected:
    void OnInitDialog() override;
    bool OnOk() override;

private:
    std::unique_ptr<Ui::CLinkDefinitionChoiceDialog> ui_;
};
