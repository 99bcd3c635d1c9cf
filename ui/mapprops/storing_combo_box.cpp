/*
 * Emits a signal before the list opens, so directly connected slots run first.
 */
#include "ui/mapprops/storing_combo_box.h"

void CStoringComboBox::showPopup()
{
    Q_EMIT popupAboutToShow();
    QComboBox::showPopup();
}
