// The safe opener: web and mail locations go to the desktop, plain local files too, programs,
// launchers and scripts never, and anything else only after a yes.
#include "platform/messages/message_ids.h"
#include "platform/messages/scripted_message_sink.h"
#include "platform/shell/recording_shell_launcher.h"
#include "platform/shell/shell_opener.h"
#include "tests/main/test_support.h"

#include <QUrl>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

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

// Every kind of target through the opener, the desktop faked: opened at once, asked first (and
// opened only after a yes), or refused with a message.
TEST_F(ShellOpenerTest, EveryTargetIsOpenedAskedOrRefused)
{
    std::filesystem::create_directory(scratch_ / "folder");
    std::filesystem::create_symlink("/bin/sh", scratch_ / "link-to-shell");
    const std::string launcher = "[Desktop Entry]\nType=Application\nExec=xterm\n";
    const std::string elf = std::string("\x7f"
                                        "ELF\2\1\1",
                                7)
        + std::string(64, '\0');
    struct Case {
        std::string target;
        ShellOpenResult result;
        int answer = 0; // to the question, when one is asked
    };
    const std::vector<Case> cases = {
        {"http://example.org/page?a=1&b=2", ShellOpenResult::kOpened},
        {"https://example.org/", ShellOpenResult::kOpened},
        {"mailto:maps@example.org", ShellOpenResult::kOpened},
        {File("reply.html", "<html><body>hello</body></html>"), ShellOpenResult::kOpened},
        {"file://" + File("notes.txt", "plain words"), ShellOpenResult::kOpened},
        {"ftp://example.org/map.zip", ShellOpenResult::kDeclined, kAnswerNo},
        {"ftp://example.org/map.zip", ShellOpenResult::kOpened, kAnswerYes},
        // Without an answer the question is no.
        {"smb://server/share", ShellOpenResult::kDeclined},
        {File("tool.txt", "plain words", 0700), ShellOpenResult::kRefused},
        {File("start.desktop", launcher), ShellOpenResult::kRefused},
        {File("reply.html.desktop", "x"), ShellOpenResult::kRefused},
        // A launcher's content under a harmless name is still a launcher.
        {File("innocent", launcher), ShellOpenResult::kRefused},
        // A launcher's group further in than the desktop's own sniffing looks, and scripts
        // without a "#!" that name their shell where the sniffing does not look.
        {File("late.html",
             "# A desktop entry, its group past the first 32 bytes.\n[Desktop Entry]\nExec=xterm\n"),
            ShellOpenResult::kRefused},
        {File("late.txt", std::string(3000, '#') + "\n[Desktop Action New]\nExec=xterm\n"),
            ShellOpenResult::kRefused},
        {File("nobang.txt", "echo 'a reply that is a program'; exec /bin/sh -c 'echo ran'\n"),
            ShellOpenResult::kRefused},
        {File("nobang.html", "/bin/bash -c 'echo ran'\n"), ShellOpenResult::kRefused},
        {File("later.html", "\n\n   #!/usr/bin/env python3\nprint('ran')\n"), ShellOpenResult::kRefused},
        // A page that only speaks of a launcher's group is a page.
        {File("guide.html",
             "<html>\n<head><title>Launchers</title></head>\n<p>The [Desktop Entry] group starts a "
             "launcher.</p>\n"
             "</html>\n"),
            ShellOpenResult::kOpened},
        {File("run.sh", "#!/bin/sh\necho hi\n"), ShellOpenResult::kRefused},
        {File("script", "#!/bin/sh\necho hi\n"), ShellOpenResult::kRefused},
        {File("program", elf), ShellOpenResult::kRefused},
        {(scratch_ / "link-to-shell").string(), ShellOpenResult::kRefused},
        {(scratch_ / "folder").string(), ShellOpenResult::kRefused},
        {(scratch_ / "missing").string(), ShellOpenResult::kRefused},
        {"file://" + (scratch_ / "run.sh").string(), ShellOpenResult::kRefused},
        {"/dev/null", ShellOpenResult::kRefused},
        {"", ShellOpenResult::kRefused},
        {"world.mdmap", ShellOpenResult::kRefused},
        {"not a location", ShellOpenResult::kRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        messages_.Clear();
        if (c.answer)
            messages_.Answer({c.answer});
        const std::size_t before = launcher_.Launched().size();
        EXPECT_EQ(OpenWithAssociatedProgram(c.target), c.result);
        const bool asked = c.target.starts_with("ftp:") || c.target.starts_with("smb:");
        const std::vector<int> shown = asked        ? std::vector<int> {kMsgAskOpenWithDesktop}
            : c.result == ShellOpenResult::kRefused ? std::vector<int> {kMsgRefusedToOpen}
                                                    : std::vector<int> {};
        EXPECT_EQ(messages_.ShownIds(), shown);
        EXPECT_EQ(launcher_.Launched().size(), before + (c.result == ShellOpenResult::kOpened ? 1 : 0));
    }
}

TEST_F(ShellOpenerTest, PlainFileOpensAsAFileLocation)
{
    const std::string reply = File("reply.html", "<html></html>");
    EXPECT_EQ(OpenWithAssociatedProgram(reply), ShellOpenResult::kOpened);
    EXPECT_EQ(launcher_.Launched(), std::vector<std::string> {"file://" + reply});
}

TEST(ShellLauncherTest, FailureOfTheDesktopIsReported)
{
    CScriptedMessageSink messages;
    CRecordingShellLauncher failing(false);
    EXPECT_EQ(OpenWithAssociatedProgram("https://example.org/"), ShellOpenResult::kFailed);
}

} // namespace
