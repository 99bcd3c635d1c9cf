// The About box: the program's name and full version text beside its picture button.
#pragma once

#include <QDialog>

#include <memory>
#include <string>

namespace Ui {
class CAboutDialog;
}

class CAboutDialog : public QDialog {
    Q_OBJECT

public:
    CAboutDialog(const std::string& versionText, QWidget* parent = nullptr);
    ~CAboutDialog() override;

private:
    std::unique_ptr<Ui::CAboutDialog> ui_;
};

// Runs the About box modally with the version text the application reads of itself.
int RunAboutDialog(QWidget* parent, const std::string& versionText);
