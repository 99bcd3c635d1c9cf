/*
 * Keeps typed text from becoming a list item and lets a callback, when set, refuse the opening of
 * the list.
 */
#include "ui/access/entry_combo.h"

CEntryCombo::CEntryCombo(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

void CEntryCombo::showPopup()
{
    if (!beforeListOpens || beforeListOpens())
        QComboBox::showPopup();
}
