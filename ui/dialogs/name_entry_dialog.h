// The name of a new favourite, at most 100 characters.
#pragma once

#include "ui/dialogs/small_dialog.h"

#include <memory>
#include <string>

namespace Ui {
class CNameEntryDialog;
}

class CNameEntryDialog : public CSmallDialog {
    Q_OBJECT

public:
    // Counted by the field in UTF-16 units, so the UTF-8 text in name can take more than 100
    // bytes.
    static constexpr int kNameLimit = 100;

    explicit CNameEntryDialog(QWidget* parent = nullptr);
    ~CNameEntryDialog() override;

    // Offered at first and replaced on OK; it may come back empty.
    std::string name;

protected:
    void OnInitDialog() override;
    bool OnOk() override;

private:
    std::unique_ptr<Ui::CNameEntryDialog> ui_;
};
