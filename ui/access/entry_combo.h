// An editable combo box that asks before its list opens, so that the page can store the entry
// being edited first; when the answer is no the list stays closed.
#pragma once

#include <QComboBox>

#include <functional>

class CEntryCombo : public QComboBox {
    Q_OBJECT

public:
    explicit CEntryCombo(QWidget* parent = nullptr);

    std::function<bool()> beforeListOpens;

    void showPopup() override;
};
