#include "ui/dialogs/small_dialog.h"

#include <QScreen>

#include <algorithm>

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
        CentreOnOwner();
    }
    QDialog::showEvent(event);
}

// Qt centres a dialog on its owner's window; ours stand in the middle of the owner itself (the
// map view, say), as far as the screen allows.
void CSmallDialog::CentreOnOwner()
{
    QWidget* owner = parentWidget();
    if (!owner)
        return;
    QRect placed(QPoint(0, 0), size());
    placed.moveCenter(owner->mapToGlobal(owner->rect().center()));
    if (const QScreen* screen = owner->screen()) {
        const QRect room = screen->availableGeometry();
        placed.moveLeft(std::max(room.left(), std::min(placed.left(), room.right() - placed.width() + 1)));
        placed.moveTop(std::max(room.top(), std::min(placed.top(), room.bottom() - placed.height() + 1)));
    }
    move(placed.topLeft());
}
