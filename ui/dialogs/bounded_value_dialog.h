// A named value between a minimum and a maximum (the scale of the map view): any positive
// number up to 9999999999.99 is read, then a value beyond the bounds names the bound it passes.
#pragma once

#include "ui/dialogs/small_dialog.h"

#include <memory>
#include <string>

namespace Ui {
class CBoundedValueDialog;
}

class CBoundedValueDialog : public CSmallDialog {
    Q_OBJECT

public:
    explicit CBoundedValueDialog(QWidget* parent = nullptr);
    ~CBoundedValueDialog() override;

    std::string name;
    double value = 0.0;
    double minimum = 0.0;
    double maximum = 9999999999.99;

protected:
    void OnInitDialog() override;
    bool OnOk() override;

private:
    // Loads (false) or reads and checks (true) the two fields.
    bool Exchange(bool saving);

    std::unique_ptr<Ui::CBoundedValueDialog> ui_;
};
