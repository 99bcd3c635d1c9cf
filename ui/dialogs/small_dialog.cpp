#include "ui/dialogs/small_dialog.h"

CSmallDialog::CSmallDialog(QWidget* parent)
    : QDialog(parent)
{
}

void CSmallDialog::accept()
{
    if (OnOk())
        QDialog::accept();
}

void CSmallDialog::showEvent(QShowEvent* event)
{
    if (!initialised_) {
        initialised_ = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}
