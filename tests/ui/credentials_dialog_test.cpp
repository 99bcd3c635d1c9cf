// The credentials dialog driven through its widgets: what it shows, that it checks nothing,
// and what OK and Cancel hand back.
#include "platform/messages/resource_text.h"
#include "ui/dialogs/credentials_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Finds the dialog's widgets by object name and checks their texts. The first test reads a dialog
// that is built but not shown; the others call the static Run, which blocks until the dialog
// closes, so AnswerNextDialog has to queue its answer before Run starts.
template <class Widget> Widget* Child(QWidget* dialog, const char* name)
{
    Widget* widget = dialog->findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Answers the next modal dialog: types the texts and presses OK or Cancel.
void AnswerNextDialog(const QString& user, const QString& password, QDialogButtonBox::StandardButton button)
{
    // The zero-delay timer fires once an event loop runs, here the modal loop inside Run, when the
    // dialog is already up. The texts are captured by copy because this function has returned by
    // then.
    QTimer::singleShot(0, [=] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        Child<QLineEdit>(dialog, "userName_1239")->setText(user);
        Child<QLineEdit>(dialog, "password_1240")->setText(password);
        Child<QDialogButtonBox>(dialog, "buttons")->button(button)->click();
    });
}

TEST(CredentialsDialogTest, ShowsTheQuestionAndTheLocation)
{
    CCredentialsDialog dialog;
    EXPECT_EQ(Child<QLabel>(&dialog, "prompt_1246")->text().toStdString(), LoadResourceString(62379));
    CredentialsDialogFields fields;
    fields.location = "https://example.org/<b>maps</b>";
    fields.prompt = "The server asks.";
    fields.userName = "ann";
    dialog.SetFields(fields);
    EXPECT_EQ(Child<QLabel>(&dialog, "prompt_1246")->text(), "The server asks.");
    QLabel* location = Child<QLabel>(&dialog, "serverLocation_1238");
    EXPECT_EQ(location->text(), "https://example.org/<b>maps</b>");
    // text() gives back the string as set whatever the format, so this check is what shows that
    // the tags appear literally.
    EXPECT_EQ(location->textFormat(), Qt::PlainText);
    EXPECT_EQ(Child<QLineEdit>(&dialog, "userName_1239")->text(), "ann");
    EXPECT_EQ(Child<QLineEdit>(&dialog, "password_1240")->echoMode(), QLineEdit::Password);
}

TEST(CredentialsDialogTest, OkHandsBackWhatWasTypedEvenWhenEmpty)
{
    CredentialsDialogFields fields;
    fields.location = "http://127.0.0.1/";
    // The literal is split because a hex escape takes in every hex digit after it: unsplit, the c
    // of cret would join \xa9.
    AnswerNextDialog("reader",
        "s\xc3\xa9"
        "cret",
        QDialogButtonBox::Ok);
    ASSERT_EQ(CCredentialsDialog::Run(fields), 1);
    EXPECT_EQ(fields.userName, "reader");
    EXPECT_EQ(fields.password,
        "s\xc3\xa9"
        "cret");
    EXPECT_EQ(fields.location, "http://127.0.0.1/");

    // The fields still hold the first answer, so empty results show that OK overwrites old values
    // with empty ones.
    AnswerNextDialog("", "", QDialogButtonBox::Ok);
    ASSERT_EQ(CCredentialsDialog::Run(fields), 1);
    EXPECT_EQ(fields.userName, "");
    EXPECT_EQ(fields.password, "");
}

TEST(CredentialsDialogTest, CancelLeavesTheFields)
{
    CredentialsDialogFields fields;
    fields.userName = "before";
    AnswerNextDialog("after", "x", QDialogButtonBox::Cancel);
    EXPECT_EQ(CCredentialsDialog::Run(fields), 2);
    EXPECT_EQ(fields.userName, "before");
}

} // namespace
