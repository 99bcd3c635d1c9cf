// The About box: the program's name, icon and full version.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class CAboutDialog;
}

class CAboutDialog : public QDialog {
    Q_OBJECT
public:
    CAboutDialog(const QString& version, QWidget* parent);
    ~CAboutDialog() override;

private:
    std::unique_ptr<Ui::CAboutDialog> ui_;
};
