// The dialog in which the user picks one layer name from a list.
#pragma once

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class CLayerChoiceDialog;
}

class CLayerChoiceDialog : public QDialog {
    Q_OBJECT

public:
    CLayerChoiceDialog(QWidget* parent, const std::vector<std::string>& names);
    ~CLayerChoiceDialog() override;

    // The name chosen; empty while none is.
    std::string ChosenName() const;
    // Runs the dialog; the name chosen with OK, or empty.
    static std::string Choose(QWidget* parent, const std::vector<std::string>& names);

private:
    std::unique_ptr<Ui::CLayerChoiceDialog> ui_;
};
