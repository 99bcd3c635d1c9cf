// The application's own commands from the main window's menus: About opens the About box with
// the program's full version; Open Location opens what the user types, offering it again the
// next time.
#include "app/command_ids.h"
#include "app/main_frame.h"
#include "platform/messages/message_ids.h"
#include "tests/app/app_test_support.h"
#include "ui/dialogs/about_dialog.h"
#include "ui/dialogs/remembered_text_dialog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace apptest;

namespace {

// A fresh program is started for each test. The member order matters: the folders must exist
// before the program starts on them, and they and the message sink are destroyed after it.
class ApplicationCommands : public ::testing::Test {
protected:
    // The dialog class has to be named in the call, as in RunCommand<CAboutDialog>, since it
    // cannot be deduced from a lambda.
    template <class Dialog> bool RunCommand(int id, std::function<void(Dialog&)> user)
    {
        return RunCommandDialog<Dialog>(started.Frame(), id, user);
    }

    AppFolders folders;
    CScriptedMessageSink messages;
    StartedApp started {folders};
};

TEST_F(ApplicationCommands, AboutShowsTheFullVersion)
{
    ASSERT_TRUE(started.started);
    std::string version;
    ASSERT_TRUE(started.app.GetVersionMajorMinor(version, false));
    QString shown;
    EXPECT_TRUE(RunCommand<CAboutDialog>(cmd::kAppAbout, [&](CAboutDialog& box) {
        // A missing label leaves shown empty, so the comparison below fails instead of a null
        // pointer being read.
        if (auto* label = box.findChild<QLabel*>("version_1031"))
            shown = label->text();
        box.accept();
    }));
    EXPECT_EQ(shown, QString("Version %1").arg(QString::fromStdString(version)));
}

TEST_F(ApplicationCommands, OpenLocationOpensTheTypedLocationAndOffersItAgain)
{
    ASSERT_TRUE(started.started);
    // This text is a global that outlives the fixture; clearing it keeps a location left by an
    // earlier test from being offered here.
    g_openByNameText.clear();
    const auto type = [](CRememberedTextDialog& dialog, const QString& text) {
        auto* edit = dialog.findChild<QLineEdit*>("text_1044");
        // On the second run the field already holds the first location; selecting it makes the
        // typed text replace it instead of being added to it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    };
    const auto press = [](CRememberedTextDialog& dialog, QDialogButtonBox::StandardButton button) {
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>("buttons")->button(button), Qt::LeftButton);
    };
    EXPECT_TRUE(RunCommand<CRememberedTextDialog>(cmd::kOpenByName, [&](CRememberedTextDialog& dialog) {
        type(dialog, "https://example.org/report.html");
        press(dialog, QDialogButtonBox::Ok);
    }));
    EXPECT_EQ(started.opener.opened, std::vector<std::string> {"https://example.org/report.html"});

    // The second run checks two things: the field starts with the location accepted before, read
    // before typing changes it, and Cancel opens nothing.
    QString offered;
    EXPECT_TRUE(RunCommand<CRememberedTextDialog>(cmd::kOpenByName, [&](CRememberedTextDialog& dialog) {
        offered = dialog.findChild<QLineEdit*>("text_1044")->text();
        type(dialog, "https://example.org/other.html");
        press(dialog, QDialogButtonBox::Cancel);
    }));
    EXPECT_EQ(offered, "https://example.org/report.html");
    // Still one entry, the one from the first run: the cancelled other.html never reached the
    // opener.
    EXPECT_EQ(started.opener.opened.size(), 1u);
}

// A location pasted into Open Location that is longer than an address may be is refused with a
// message, the dialog staying open on it, instead of being cut and the rest handed on.
TEST_F(ApplicationCommands, OpenLocationRefusesALocationLongerThanAnAddressMayBe)
{
    ASSERT_TRUE(started.started);
    const std::string start = "https://example.org/";
    // The start is 20 characters, so 4075 letters bring the whole to 4095, the longest location
    // accepted; the next case adds one letter for 4096 and is refused.
    const std::string longest = start + std::string(4095 - start.size(), 'a');
    struct Case {
        std::string pasted;
        bool opened;
    };
    const Case cases[] = {
        {longest, true},
        {longest + "b", false},
        {start + std::string(1 << 20, 'c'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted.size());
        // All three cases share one program, so the remembered text, the opener's record and the
        // messages are emptied each time; otherwise a refused case would see the location opened
        // by the case before it.
        g_openByNameText.clear();
        started.opener.opened.clear();
        messages.Clear();
        bool stillOpen = false;
        EXPECT_TRUE(RunCommand<CRememberedTextDialog>(cmd::kOpenByName, [&](CRememberedTextDialog& dialog) {
            // Pasting puts the whole text in at once, which keeps the case of over a million
            // characters quick where typing would send a key event for each.
            QGuiApplication::clipboard()->setText(QString::fromStdString(c.pasted));
            auto* edit = dialog.findChild<QLineEdit*>("text_1044");
            edit->selectAll();
            edit->paste();
            QTest::mouseClick(
                dialog.findChild<QDialogButtonBox*>("buttons")->button(QDialogButtonBox::Ok), Qt::LeftButton);
            // Has to be read inside the callback: RunCommandDialog rejects a dialog that is still
            // visible as soon as the callback returns, so afterwards it would be closed in either
            // case.
            stillOpen = dialog.isVisible();
        }));
        if (c.opened) {
            EXPECT_EQ(started.opener.opened, std::vector<std::string> {c.pasted});
            EXPECT_TRUE(messages.Shown().empty());
            EXPECT_FALSE(stillOpen);
        } else {
            EXPECT_TRUE(started.opener.opened.empty());
            // Exactly one message is expected, so a refusal that reported the same location twice
            // would fail as well.
            EXPECT_EQ(messages.ShownIds(), std::vector<int> {kMsgLocationTooLong});
            EXPECT_TRUE(stillOpen);
        }
    }
}

} // namespace
