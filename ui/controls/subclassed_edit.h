// CSubclassedEdit: the base of the numeric edits of the settings dialogs: a text field with an
// up-down button glued to its right edge. The up and down arrow keys, the buttons and the mouse
// wheel all run StepByKey once per notification; the text itself is free until the dialog reads
// and checks it, as the derived edits do.
#pragma once

#include <QAbstractSpinBox>

#include <string>

class CDataExchange;

class CSubclassedEdit : public QAbstractSpinBox {
    Q_OBJECT

public:
    explicit CSubclassedEdit(QWidget* parent = nullptr);

    // The step of the up arrow (Qt::Key_Up) or down arrow (Qt::Key_Down); the count is not used.
    // Returns 1 when the key was handled; the base handles none.
    virtual int StepByKey(int key, int count);

    // The field's text, UTF-8.
    std::string GetText() const;
    void SetText(const std::string& text);

    void stepBy(int steps) override;

protected:
    void SetTextLimit(int characters);
    // The check of the data exchange on save: an acceptable value passes; anything else shows
    // the range message with the two bounds and fails the exchange on this edit.
    bool CheckOnSave(CDataExchange& exchange, bool acceptable, int rangeMessage, const std::string& minimum,
        const std::string& maximum);
    // After a step: the whole text selected, its end in view.
    void SelectAllText();

    StepEnabled stepEnabled() const override;
    QValidator::State validate(QString& input, int& position) const override;
    void keyPressEvent(QKeyEvent* event) override;
};
