// What the dialog tests do to a dialog's widgets as a user would: find a control by its name,
// type into an edit (replacing its text), tick a check box, press a button of the button box.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace testsupport {

template <class W> W* Child(QWidget& dialog, const char* name)
{
    W* child = dialog.findChild<W*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Key presses for each character of the text; one beyond ASCII (the narrow no-break space a
// French number groups with) comes as a key event that carries it, as an input method sends it.
inline void TypeKeys(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClicks(widget, QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

inline void Type(QWidget& dialog, const char* edit, const QString& text)
{
    QLineEdit* field = Child<QLineEdit>(dialog, edit);
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    TypeKeys(field, text);
}

inline void Tick(QCheckBox* box)
{
    // On the box itself, not on the empty end of a wide row.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
}

// Presses the button of the dialog's button box ("buttons"); true when the dialog closed.
inline bool Press(QDialog& dialog, QDialogButtonBox::StandardButton button)
{
    QPushButton* push = Child<QDialogButtonBox>(dialog, "buttons")->button(button);
    QTest::mouseClick(push, Qt::LeftButton);
    return !dialog.isVisible();
}

} // namespace testsupport
