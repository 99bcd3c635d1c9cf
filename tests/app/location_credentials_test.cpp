// A location that carries a user name and password (http://reader:secret@host/map.mdmap): the
// program logs in with them, and neither the history, the favourites, the window's title, the
// messages nor the profile file (private to the user) keeps them.
#include "app/history_list.h"
#include "app/map_child_frame.h"
#include "app/map_document.h"
#include "app/view/map_view.h"
#include "app/view/view_request.h"
#include "graphics/graphics_library.h"
#include "platform/messages/message_ids.h"
#include "platform/net/internet_session.h"
#include "tests/app/app_test_support.h"
#include "tests/datasource/data_server.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gmock/gmock.h>

#include <sys/stat.h>

using namespace apptest;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Every modal dialog that comes up while it lives is counted and closed.
class ModalDialogWatch {
public:
    ModalDialogWatch()
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ++seen_;
                dialog->reject();
            }
        });
        timer_.start();
    }
    int Seen() const { return seen_; }

private:
    QTimer timer_;
    int seen_ = 0;
};

class LocationCredentialsTest : public ::testing::Test {
protected:
    LocationCredentialsTest()
    {
        StartGraphicsLibrary();
        OpenInternetSession("MapDesk tests");
    }
    ~LocationCredentialsTest() override
    {
        CloseInternetSession();
        StopGraphicsLibrary();
    }

    std::string WithCredentials(const std::string& path) const
    {
        return "http://reader:secret@127.0.0.1:" + std::to_string(server_.Port()) + path;
    }
    std::string ProfileText() const
    {
        const auto bytes = testsupport::ReadBytes(folders_.Path() / "profile.ini");
        return {bytes.begin(), bytes.end()};
    }

    testsupport::CDataServer server_;
    AppFolders folders_;
    CScriptedMessageSink messages_;
};

TEST_F(LocationCredentialsTest, AMapOpensWithItsLocationsCredentialsAndNothingKeepsThem)
{
    {
        auto profile = folders_.OpenProfile();
        // A history written before: its password goes at the next exit.
        profile->setValue("History/Entry1", "http://old:oldword@example.org/old.mdmap,Old map");
    }
    const std::string plain = server_.Url("/k/auth/sample.mdmap");
    {
        StartedApp started(folders_);
        ASSERT_TRUE(started.started);
        ModalDialogWatch dialogs;
        CMapDocument* document = started.app.OpenDocumentFile(WithCredentials("/k/auth/sample.mdmap"));
        ASSERT_NE(document, nullptr) << (messages_.Shown().empty() ? "" : messages_.Shown().back().text);
        // Logged in with them: no credentials dialog.
        EXPECT_EQ(dialogs.Seen(), 0);
        EXPECT_EQ(document->GetLocation(), plain);
        EXPECT_THAT(document->GetTitle(), Not(HasSubstr("secret")));
        std::vector<std::string> keys;
        started.app.History()->AppendAllEntries(keys);
        EXPECT_EQ(keys, (std::vector<std::string> {plain, "http://example.org/old.mdmap"}));

        CMapChildFrame* window = started.Frame().ActiveMapFrame();
        ASSERT_NE(window, nullptr);
        double visible[4] = {};
        window->View().GetVisibleWorldRect(visible);
        EXPECT_TRUE(started.Frame().AddFavourite(
            "Here", (visible[0] + visible[2]) / 2, (visible[1] + visible[3]) / 2, visible[2] - visible[0]));

        // A failure names the location without them.
        EXPECT_EQ(started.app.OpenDocumentFile(WithCredentials("/k/status-404/gone.mdmap")), nullptr);
        ASSERT_FALSE(messages_.Shown().empty());
        EXPECT_EQ(messages_.Shown().back().id, kMsgCannotFetch);
        EXPECT_THAT(messages_.Shown().back().text, HasSubstr(server_.Url("/k/status-404/gone.mdmap")));
        for (const auto& shown : messages_.Shown())
            EXPECT_THAT(shown.text, Not(HasSubstr("secret")));
        started.app.ExitInstance();
    }
    const std::string text = ProfileText();
    EXPECT_THAT(text, HasSubstr(plain));
    EXPECT_THAT(text, HasSubstr("http://example.org/old.mdmap"));
    EXPECT_THAT(text, Not(HasSubstr("secret")));
    EXPECT_THAT(text, Not(HasSubstr("oldword")));
    EXPECT_THAT(text, Not(HasSubstr("reader@")));
    struct stat status = {};
    ASSERT_EQ(stat((folders_.Path() / "profile.ini").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

} // namespace
