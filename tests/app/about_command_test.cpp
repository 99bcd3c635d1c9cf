// The Help menu's About command opens the About box with the program's full version.
#include "app/command_ids.h"
#include "app/main_frame.h"
#include "tests/app/app_test_support.h"
#include "ui/dialogs/about_dialog.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

using namespace apptest;

namespace {

TEST(AboutCommand, OpensTheAboutBoxWithTheFullVersion)
{
    AppFolders folders;
    CScriptedMessageSink messages;
    StartedApp started(folders);
    ASSERT_TRUE(started.started);
    std::string version;
    ASSERT_TRUE(started.app.GetVersionMajorMinor(version, false));

    QString shownVersion;
    bool sawBox = false;
    // Queued before the trigger on purpose: the box is modal, so trigger() returns only once it
    // closes, and this zero timer gets its turn inside the box's own event loop.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<CAboutDialog*>(QApplication::activeModalWidget());
        sawBox = box != nullptr;
        if (!box)
            return;
        if (auto* label = box->findChild<QLabel*>("version_1031"))
            shownVersion = label->text();
        // Closing the box from here lets trigger() return; left open, it would hold the test.
        box->accept();
    });
    QAction* about = started.Frame().Commands().Action(cmd::kAppAbout);
    ASSERT_NE(about, nullptr);
    about->trigger();
    // Stays false when no modal widget, or one of another class, was up as the timer ran;
    // shownVersion is then empty too.
    EXPECT_TRUE(sawBox);
    EXPECT_EQ(shownVersion, QString("Version %1").arg(QString::fromStdString(version)));
}

} // namespace
