#include "platform/messages/message_box_sink.h"
#include "platform/messages/message_table.h"
#include "platform/messages/resource_text.h"
#include "platform/messages/scripted_message_sink.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(MessageTable, EveryLineIsWellFormedAndTheNumbersAscend)
{
    int previous = 0;
    for (const MessageTableLine& line : ParseMessageTable(MessageTableText())) {
        EXPECT_EQ(line.error, "") << "res/messages.tsv line " << line.lineNumber;
        EXPECT_GT(line.id, previous) << "res/messages.tsv line " << line.lineNumber
                                     << ": numbers in order, once";
        EXPECT_NE(line.text, "") << "res/messages.tsv line " << line.lineNumber;
        previous = line.id;
    }
}

TEST(MessageTable, ReadsEscapesCommentsAndCarriageReturns)
{
    auto lines = ParseMessageTable("# comment\n\n7\tkMsgSeven\tOne\\ntwo\\tthree \\\\ four\r\n8 no tab\n"
                                   "-3\tkMsgX\tx\n9\tkMsgNine\t\n10\tkMsgTen without a TAB\n");
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].id, 7);
    EXPECT_EQ(lines[0].name, "kMsgSeven");
    EXPECT_EQ(lines[0].text, "One\ntwo\tthree \\ four");
    EXPECT_EQ(lines[0].lineNumber, 3);
    EXPECT_NE(lines[1].error, "");
    EXPECT_NE(lines[2].error, "");
    EXPECT_EQ(lines[3].error, "");
    EXPECT_EQ(lines[3].name, "kMsgNine");
    EXPECT_EQ(lines[3].text, "");
    EXPECT_NE(lines[4].error, "");
}

TEST(ResourceText, KnownNumbersHaveTheirTextAndUnknownOnesAreEmpty)
{
    EXPECT_EQ(LoadResourceString(62037), "Ready");
    EXPECT_EQ(LoadResourceString(62160), ".mdmap");
    EXPECT_EQ(LoadResourceString(1), "");
    EXPECT_EQ(LoadResourceString(-5), "");
    EXPECT_EQ(LoadResourceString(62599), "");
}

TEST(ResourceText, FormatsInOnePass)
{
    struct Case {
        const char* pattern;
        std::initializer_list<std::string_view> args;
        const char* expected;
    };
    const Case cases[] = {
        {"%1 and %2", {"%2", "x"}, "%2 and x"},
        {"%2 before %1", {"a", "b"}, "b before a"},
        {"missing %3.", {"a"}, "missing ."},
        {"100%% done, 50%", {}, "100% done, 50%"},
        {"%0 %a", {"x"}, "%0 %a"},
        {"%1%1", {"ab"}, "abab"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatMessageText(c.pattern, c.args), c.expected) << c.pattern;
    EXPECT_EQ(
        FormatResourceString(62165, {"https://host/page"}), "Opening https://host/page with its program ...");
}

TEST(MessageSink, ScriptedSinkRecordsAndAnswersInOrderThenSafest)
{
    CScriptedMessageSink sink;
    sink.Answer({kAnswerYes});
    EXPECT_EQ(
        ShowMessage(61699, {"map.mdmap"}, MessageButtons::kYesNoCancel, MessageIcon::kQuestion), kAnswerYes);
    EXPECT_EQ(ShowMessage(62038, MessageButtons::kYesNo), kAnswerNo);
    EXPECT_EQ(ShowMessageText(0, "plain", MessageButtons::kRetryCancel), kAnswerCancel);
    EXPECT_EQ(ShowMessage(62359), kAnswerOk);
    ASSERT_EQ(sink.ShownIds(), (std::vector<int> {61699, 62038, 0, 62359}));
    EXPECT_EQ(sink.Shown()[0].text, "Save changes to map.mdmap?");
    EXPECT_EQ(sink.Shown()[0].icon, MessageIcon::kQuestion);
    EXPECT_EQ(sink.Shown()[1].buttons, MessageButtons::kYesNo);
}

TEST(MessageSink, SinksNestAndTheHeadlessDefaultNeverWaits)
{
    IMessageSink* before = InstallMessageSink(nullptr);
    EXPECT_EQ(ShowMessageText(0, "headless", MessageButtons::kYesNoCancel), kAnswerCancel);
    EXPECT_EQ(ShowMessageText(0, "headless", MessageButtons::kOkCancel), kAnswerCancel);
    {
        CScriptedMessageSink outer;
        {
            CScriptedMessageSink inner;
            ShowMessage(62037);
            EXPECT_EQ(inner.Shown().size(), 1u);
        }
        ShowMessage(62037);
        EXPECT_EQ(outer.Shown().size(), 1u);
    }
    EXPECT_EQ(InstallMessageSink(before), nullptr);
}

// The real sink shows a modal box with the request's buttons and reports the one clicked.
TEST(MessageSink, MessageBoxSinkMapsButtonsAndAnswers)
{
    struct Case {
        MessageButtons buttons;
        QMessageBox::StandardButtons expectedButtons;
        QMessageBox::StandardButton click;
        int answer;
    };
    const Case cases[] = {
        {MessageButtons::kOk, QMessageBox::Ok, QMessageBox::Ok, kAnswerOk},
        {MessageButtons::kYesNoCancel, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
            QMessageBox::No, kAnswerNo},
        {MessageButtons::kRetryCancel, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry,
            kAnswerRetry},
        {MessageButtons::kOkCancel, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel,
            kAnswerCancel},
    };
    for (const Case& c : cases) {
        QMessageBox::StandardButtons seen;
        QString text;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen = box->standardButtons();
            text = box->text();
            box->button(c.click)->click();
        });
        CMessageBoxSink sink;
        EXPECT_EQ(sink.Show({62359, "Shown text", c.buttons, MessageIcon::kStop, {}}), c.answer);
        EXPECT_EQ(seen, c.expectedButtons);
        EXPECT_EQ(text, "Shown text");
    }
}

// A request's caption is the box's title; without one the box carries the program's name.
TEST(MessageSink, MessageBoxSinkShowsTheCaption)
{
    for (const std::string caption : {"Data server error 7 Catalogue", ""}) {
        QString title;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            box->button(QMessageBox::Ok)->click();
        });
        const MessageBoxRequest request {
            0, "Shown text", MessageButtons::kOk, MessageIcon::kExclamation, caption};
        CMessageBoxSink sink;
        EXPECT_EQ(sink.Show(request), kAnswerOk);
        EXPECT_EQ(title.toStdString(),
            caption.empty() ? QApplication::applicationDisplayName().toStdString() : caption);
    }
}

} // namespace
