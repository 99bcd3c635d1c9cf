// Escape tapped once while a slow transfer runs: pressed and released between two looks of the
// transfer's cancel test, the real key events stop it, with no message.
#include "app/main_frame.h"
#include "datasource/http_request.h"
#include "platform/net/internet_session.h"
#include "tests/app/app_test_support.h"
#include "tests/datasource/data_server.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace apptest;

namespace {

TEST(EscapeTapTest, OneTapDuringASlowFetchCancelsIt)
{
    testsupport::CDataServer server;
    AppFolders folders;
    CScriptedMessageSink messages;
    StartedApp started(folders, {}, false, true);
    ASSERT_TRUE(started.started);
    OpenInternetSession("MapDesk tests");
    CMainFrame& frame = started.Frame();
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    // About five seconds of reply; the tap comes from inside the transfer's pumping, press and
    // release in one go.
    int taps = 0;
    QTimer tap;
    tap.setSingleShot(true);
    QObject::connect(&tap, &QTimer::timeout, [&] {
        ++taps;
        QTest::keyClick(&frame, Qt::Key_Escape);
    });
    tap.start(300);
    frame.SetBusy(true);
    std::string local;
    bool temporary = false;
    const int result
        = frame.FetchToLocalFile(server.Url("/k/slow-50/large/100000"), local, temporary, {}, kTransferPlain);
    frame.SetBusy(false);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(result, kTransferCancelled);
    EXPECT_TRUE(messages.Shown().empty());
    CloseInternetSession();
}

} // namespace
