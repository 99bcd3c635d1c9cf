/*
 * Turns a Qt spin box into a free text field whose stepping is left to derived classes. Qt's step
 * requests arrive in stepBy, which translates them into an arrow key and a count for StepByKey.
 * Typed text is accepted as it stands, and a derived class passes its own verdict on the value to
 * CheckOnSave.
 */
#include "ui/controls/subclassed_edit.h"

#include "ui/controls/data_exchange.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <cstdlib>

CSubclassedEdit::CSubclassedEdit(QWidget* parent)
    : QAbstractSpinBox(parent)
{
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setAccelerated(false);
}

int CSubclassedEdit::StepByKey(int, int)
{
    return 0;
}

std::string CSubclassedEdit::GetText() const
{
    return lineEdit()->text().toStdString();
}

void CSubclassedEdit::SetText(const std::string& text)
{
    lineEdit()->setText(QString::fromStdString(text));
}

void CSubclassedEdit::SetTextLimit(int characters)
{
    lineEdit()->setMaxLength(characters);
}

bool CSubclassedEdit::CheckOnSave(CDataExchange& exchange, bool acceptable, int rangeMessage,
    const std::string& minimum, const std::string& maximum)
{
    // The exchange must know this edit before Fail is called, so that the failure is tied to it.
    exchange.PrepareControl(this);
    return acceptable || exchange.Fail(rangeMessage, {minimum, maximum});
}

void CSubclassedEdit::SelectAllText()
{
    lineEdit()->selectAll();
}

void CSubclassedEdit::stepBy(int steps)
{
    if (steps == 0)
        return;
    // The sign selects the key and the size becomes the count: -3 calls StepByKey with the down
    // key and 3.
    StepByKey(steps > 0 ? Qt::Key_Up : Qt::Key_Down, std::abs(steps));
}

QAbstractSpinBox::StepEnabled CSubclassedEdit::stepEnabled() const
{
    // Whether a step would leave the range shows only when it is tried; it then does nothing.
    if (isReadOnly() || !isEnabled())
        return StepNone;
    return StepUpEnabled | StepDownEnabled;
}

QValidator::State CSubclassedEdit::validate(QString&, int&) const
{
    return QValidator::Acceptable;
}

void CSubclassedEdit::keyPressEvent(QKeyEvent* event)
{
    // A text field does nothing with the page keys; only the arrows step.
    if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
        // The base class would step by ten on these keys. Ignoring the event leaves it to the
        // parent widget.
        event->ignore();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}
