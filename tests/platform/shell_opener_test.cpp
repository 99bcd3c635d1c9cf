// The safe opener: web and mail locations go to the desktop, plain local files too, programs,
// launchers and scripts never, and anything else only after a yes.
#include "platform/messages/scripted_message_sink.h"
#include "platform/shell/recording_shell_launcher.h"
#include "platform/shell/shell_opener.h"
#include "tests/main/test_support.h"

#include <QUrl>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

constexpr int kAskOther = 62430;
constexpr int kRefusedFile = 62431;

class ShellOpenerTest : public ::testing::Test {
protected:
    std::string File(const std::string& name, const std::string& content, mode_t mode = 0600)
    {
        const std::filesystem::path path = scratch_ / name;
        WriteBytes(path, {content.begin(), content.end()});
        chmod(path.c_str(), mode);
        return path.string();
    }

    ScratchDir scratch_;
    CScriptedMessageSink messages_;
    CRecordingShellLauncher launcher_;
};

TEST_F(ShellOpenerTest, WebAndMailLocationsOpenAtOnce)
{
    for (const char* location :
        {"http://example.org/page?a=1&b=2", "https://example.org/", "mailto:maps@example.org"}) {
        EXPECT_EQ(OpenWithAssociatedProgram(location), ShellOpenResult::kOpened) << location;
        EXPECT_EQ(launcher_.Launched().back(), location);
    }
    EXPECT_TRUE(messages_.Shown().empty());
}

TEST_F(ShellOpenerTest, LocalFilesByWhatTheyAre)
{
    std::filesystem::create_directory(scratch_ / "folder");
    std::filesystem::create_symlink("/bin/sh", scratch_ / "link-to-shell");
    struct Case {
        std::string target;
        ShellTargetKind kind;
    };
    const std::vector<Case> cases = {
        {File("reply.html", "<html><body>hello</body></html>"), ShellTargetKind::kPlainFile},
        {"file://" + File("notes.txt", "plain words"), ShellTargetKind::kPlainFile},
        {File("tool.txt", "plain words", 0700), ShellTargetKind::kUnsafeFile},
        {File("start.desktop", "[Desktop Entry]\nType=Application\nExec=xterm\n"),
            ShellTargetKind::kUnsafeFile},
        {File("reply.html.desktop", "x"), ShellTargetKind::kUnsafeFile},
        // A launcher's content under a harmless name is still a launcher.
        {File("innocent", "[Desktop Entry]\nType=Application\nExec=xterm\n"), ShellTargetKind::kUnsafeFile},
        {File("run.sh", "#!/bin/sh\necho hi\n"), ShellTargetKind::kUnsafeFile},
        {File("script", "#!/bin/sh\necho hi\n"), ShellTargetKind::kUnsafeFile},
        {File("program",
             std::string("\x7f"
                         "ELF\2\1\1",
                 7)
                 + std::string(64, '\0')),
            ShellTargetKind::kUnsafeFile},
        {(scratch_ / "link-to-shell").string(), ShellTargetKind::kUnsafeFile},
        {(scratch_ / "folder").string(), ShellTargetKind::kUnsafeFile},
        {(scratch_ / "missing").string(), ShellTargetKind::kInvalid},
        {"/dev/null", ShellTargetKind::kUnsafeFile},
    };
    for (const Case& c : cases) {
        QUrl url;
        EXPECT_EQ(ClassifyShellTarget(c.target, url), c.kind) << c.target;
    }
}

TEST_F(ShellOpenerTest, UnsafeFilesAreRefusedWithAMessage)
{
    const std::string launcher = File("start.desktop", "[Desktop Entry]\nExec=xterm\n");
    EXPECT_EQ(OpenWithAssociatedProgram(launcher), ShellOpenResult::kRefused);
    EXPECT_EQ(messages_.ShownIds(), std::vector<int> {kRefusedFile});
    EXPECT_TRUE(launcher_.Launched().empty());
}

TEST_F(ShellOpenerTest, OtherLocationsAskFirst)
{
    messages_.Answer({kAnswerNo, kAnswerYes});
    EXPECT_EQ(OpenWithAssociatedProgram("ftp://example.org/map.zip"), ShellOpenResult::kDeclined);
    EXPECT_TRUE(launcher_.Launched().empty());
    EXPECT_EQ(OpenWithAssociatedProgram("ftp://example.org/map.zip"), ShellOpenResult::kOpened);
    EXPECT_EQ(launcher_.Launched(), std::vector<std::string> {"ftp://example.org/map.zip"});
    EXPECT_EQ(messages_.ShownIds(), (std::vector<int> {kAskOther, kAskOther}));
    // Without an answer the question is no.
    EXPECT_EQ(OpenWithAssociatedProgram("smb://server/share"), ShellOpenResult::kDeclined);
}

TEST_F(ShellOpenerTest, PlainFileOpensAsAFileLocation)
{
    const std::string reply = File("reply.html", "<html></html>");
    EXPECT_EQ(OpenWithAssociatedProgram(reply), ShellOpenResult::kOpened);
    EXPECT_EQ(launcher_.Launched(), std::vector<std::string> {"file://" + reply});
}

TEST_F(ShellOpenerTest, NoLocationAtAllIsRefused)
{
    for (const char* target : {"", "world.mdmap", "not a location"})
        EXPECT_EQ(OpenWithAssociatedProgram(target), ShellOpenResult::kRefused) << target;
    EXPECT_TRUE(launcher_.Launched().empty());
}

TEST(ShellLauncherTest, FailureOfTheDesktopIsReported)
{
    CScriptedMessageSink messages;
    CRecordingShellLauncher failing(false);
    EXPECT_EQ(OpenWithAssociatedProgram("https://example.org/"), ShellOpenResult::kFailed);
}

} // namespace
