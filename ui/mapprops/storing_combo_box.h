// An editable combo box that announces the opening of its list before it opens, so that a page
// can store what the edit part holds before another item is shown.
#pragma once

#include <QComboBox>

class CStoringComboBox : public QComboBox {
    Q_OBJECT

public:
    using QComboBox::QComboBox;
    void showPopup() override;

Q_SIGNALS:
    void popupAboutToShow();
};
