// What the transaction tests share: an open session, a fake application, a scripted message
// sink, a launcher that records what would go to the desktop, and a data server.
#pragma once

#include "datasource/http_request.h"
#include "platform/messages/scripted_message_sink.h"
#include "platform/net/internet_session.h"
#include "platform/shell/recording_shell_launcher.h"
#include "tests/datasource/data_server.h"
#include "tests/datasource/fake_transfer_host.h"
#include "tests/main/test_support.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace testsupport {

// Starts a local server, opens the internet session and lets tests send requests through Fetch,
// which returns the result code together with the received bytes. Recorded gives the server's view
// of the same traffic, and the two header helpers search one of its entries. The session is opened
// after the server exists and closed in the destructor body, before the members, and with them the
// server, are destroyed.
class TransferTest : public ::testing::Test {
protected:
    // A derived fixture can pass its own server and session options; the defaults serve the plain
    // tests.
    explicit TransferTest(CDataServer::Options options = {}, InternetSessionOptions session = {})
        : server_(std::make_unique<CDataServer>(options))
    {
        OpenInternetSession("MapDesk tests", session);
    }
    ~TransferTest() override { CloseInternetSession(); }

    struct Fetched {
        // Holds -1 until Execute has returned its result.
        int result = -1;
        std::string file;
        std::vector<unsigned char> bytes;
    };

    // One transaction into a new temporary file of the fake host.
    Fetched Fetch(const std::string& location, int mode = kTransferPlain, std::string_view body = {},
        std::string_view header = {})
    {
        // The host picks the file name first, because Execute needs a target path. A transfer may
        // leave no file, and then bytes stays empty just as for an empty reply; the path tells the
        // two apart.
        Fetched fetched;
        host_.CreateTempFile(fetched.file);
        CHttpRequest request;
        fetched.result = request.Execute(location, fetched.file, body, header, mode);
        if (std::filesystem::exists(fetched.file))
            fetched.bytes = ReadBytes(fetched.file);
        return fetched;
    }

    // The requests the server recorded, oldest first.
    QJsonArray Recorded() const
    {
        // Text that does not parse as a JSON array gives an empty array, so a test should check
        // the size before taking an entry.
        return QJsonDocument::fromJson(QByteArray::fromStdString(server_->RecordedRequests())).array();
    }
    static QString Header(const QJsonValue& request, const char* name)
    {
        // HTTP header names ignore letter case but JSON keys do not, so the keys are compared one
        // by one instead of looked up.
        const QJsonObject headers = request.toObject()["headers"].toObject();
        for (auto it = headers.begin(); it != headers.end(); ++it)
            if (it.key().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return it.value().toString();
        return {};
    }
    // Header returns an empty string both for a missing header and for one without a value; this
    // tells them apart.
    static bool HasHeader(const QJsonValue& request, const char* name)
    {
        const QJsonObject headers = request.toObject()["headers"].toObject();
        for (auto it = headers.begin(); it != headers.end(); ++it)
            if (it.key().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }

    const std::string& LastMessageText() const
    {
        // The static string gives the returned reference something to refer to when no message was
        // shown.
        static const std::string none;
        return messages_.Shown().empty() ? none : messages_.Shown().back().text;
    }

    // Must stay ahead of host_, which is built from its path. Members are destroyed in reverse
    // order, so the directory also outlives the host.
    ScratchDir scratch_;
    CFakeTransferHost host_ {scratch_.Path()};
    CScriptedMessageSink messages_;
    CRecordingShellLauncher launcher_;
    std::unique_ptr<CDataServer> server_;
};

} // namespace testsupport
