// The open-by-name dialog: a location to open, no longer than a location that can be fetched.
// The text typed last is offered again for the rest of the run.
#pragma once

#include "ui/dialogs/small_dialog.h"

#include <memory>
#include <string>

namespace Ui {
class CRememberedTextDialog;
}

// The location typed last in this run, empty at first.
extern std::string g_openByNameText;

class CRememberedTextDialog : public CSmallDialog {
    Q_OBJECT

public:
    explicit CRememberedTextDialog(QWidget* parent = nullptr);
    ~CRememberedTextDialog() override;

protected:
    void OnInitDialog() override;
    bool OnOk() override;

private:
    std::unique_ptr<Ui::CRememberedTextDialog> ui_;
};
