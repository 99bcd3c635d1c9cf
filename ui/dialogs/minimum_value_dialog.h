// A value not below a minimum, beside a second value (the map view's scale set-up).
#pragma once

#include "ui/dialogs/small_dialog.h"

#include <memory>

namespace Ui {
class CMinimumValueDialog;
}

class CMinimumValueDialog : public CSmallDialog {
    Q_OBJECT

public:
    explicit CMinimumValueDialog(QWidget* parent = nullptr);
    ~CMinimumValueDialog() override;

    double minimum = 1.0;
    double value = 1.0;
    double secondValue = 1.0;

protected:
    void OnInitDialog() override;
    bool OnOk() override;

private:
    bool Exchange(bool saving);

    std::unique_ptr<Ui::CMinimumValueDialog> ui_;
};
