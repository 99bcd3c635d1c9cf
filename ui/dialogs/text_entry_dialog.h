// One short text of at most 32 characters, longer ones cannot be typed (the map password), with an optional
// caption and prompt; left empty, the dialog's own texts show.
#pragma once

#include "ui/dialogs/small_dialog.h"

#include <memory>
#include <string>

namespace Ui {
class CTextEntryDialog;
}

class CTextEntryDialog : public CSmallDialog {
    Q_OBJECT

public:
    static constexpr int kTextLimit = 32;

    explicit CTextEntryDialog(QWidget* parent = nullptr);
    ~CTextEntryDialog() override;

    std::string text;
    std::string prompt;
    std::string caption;

protected:
    void OnInitDialog() override;
    bool OnOk() override;

private:
    std::unique_ptr<Ui::CTextEntryDialog> ui_;
};

// Asks for the password of a map being opened; 1 on OK with the typed text, 2 on Cancel.
int RunMapPasswordDialog(std::string& text, QWidget* parent = nullptr);
