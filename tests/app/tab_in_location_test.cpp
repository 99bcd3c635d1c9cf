// A TAB in a location is part of it: a map location followed by a TAB and a local file's name
// asks the server for what it names and never reads the local file in its place, nor records the
// map location; a map file whose name holds a TAB opens from its name.
#include "app/history_list.h"
#include "app/map_document.h"
#include "app/view/view_request.h"
#include "graphics/graphics_library.h"
#include "platform/net/internet_session.h"
#include "tests/app/app_test_support.h"
#include "tests/datasource/data_server.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace apptest;

namespace {

class TabInLocationTest : public ::testing::Test {
protected:
    TabInLocationTest()
    {
        StartGraphicsLibrary();
        OpenInternetSession("MapDesk tests");
    }
    ~TabInLocationTest() override
    {
        CloseInternetSession();
        StopGraphicsLibrary();
    }
    std::vector<std::string> History() const
    {
        std::vector<std::string> keys;
        started_.app.History()->AppendAllEntries(keys);
        return keys;
    }

    testsupport::CDataServer server_;
    AppFolders folders_;
    CScriptedMessageSink messages_;
    mutable StartedApp started_ {folders_};
};

TEST_F(TabInLocationTest, AMapLocationWithATabAndAFileIsFetchedWholeNotReadFromTheFile)
{
    ASSERT_TRUE(started_.started);
    const std::string sample = MAPDESK_DATA_DIR "/sample.mdmap";
    const std::string location = server_.Url("/maps/city.mdmap") + "\t" + sample;
    server_.Reset();
    EXPECT_EQ(started_.app.OpenDocumentFile(location), nullptr);
    // The server was asked, and said it has no such map.
    EXPECT_EQ(server_.Requests(), 1);
    ASSERT_FALSE(messages_.Shown().empty());
    EXPECT_NE(messages_.Shown().back().text.find("status 404"), std::string::npos);
    EXPECT_TRUE(History().empty());
}

TEST_F(TabInLocationTest, AMapFileWhoseNameHoldsATabOpens)
{
    ASSERT_TRUE(started_.started);
    const std::filesystem::path file = folders_.Path() / "with\ttab.mdmap";
    std::filesystem::copy_file(MAPDESK_DATA_DIR "/sample.mdmap", file);
    CMapDocument* document = started_.app.OpenDocumentFile(file.string());
    ASSERT_NE(document, nullptr) << (messages_.Shown().empty() ? "" : messages_.Shown().back().text);
    EXPECT_EQ(document->GetLocation(), file.string());
    EXPECT_EQ(document->LocalMapFile(), file.string());
    EXPECT_EQ(History(), std::vector<std::string> {file.string()});
    EXPECT_TRUE(messages_.Shown().empty());
}

} // namespace
