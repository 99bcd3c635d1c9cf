// What the account and catalogue tests share: a data server over the sample database and a
// second one of awkward names, an open session, the application fetching through the program's
// own path, a transfer host that answers the credentials dialog from a script, a scripted
// message sink and an empty data-source session.
#pragma once

#include "datasource/catalog/data_source_session.h"
#include "mapmodel/services/map_services.h"
#include "platform/messages/scripted_message_sink.h"
#include "platform/net/internet_session.h"
#include "tests/datasource/data_server.h"
#include "tests/datasource/data_server_oracle.h"
#include "tests/datasource/fake_transfer_host.h"
#include "tests/datasource/fetching_app.h"
#include "tests/main/test_support.h"

#include <gtest/gtest.h>

namespace testsupport {

// A database whose names need quoting everywhere.
inline const char* kOddDatabaseScript = R"(
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.executescript('''
CREATE TABLE "odd name" ("key" VARCHAR(10) NOT NULL, "it's" DECIMAL(8, 2), "when" DATE, x);
CREATE TABLE "order" (id INTEGER, ts TIMESTAMP);
CREATE VIEW summary AS SELECT "key", "when" FROM "odd name";
''')
)";

class DataServerSession {
public:
    static constexpr const char* kUser = "ann";
    static constexpr const char* kPassword = "pw";

    DataServerSession()
        : config_(MakeConfig(scratch_.Path()))
        , server_(CDataServer::Options {.extraArguments = {"--config", config_.string()}})
    {
        OpenInternetSession("MapDesk tests", {});
    }
    ~DataServerSession() { CloseInternetSession(); }
    DataServerSession(const DataServerSession&) = delete;
    DataServerSession& operator=(const DataServerSession&) = delete;

    std::string Location() const { return server_.Url("/data"); }
    std::filesystem::path OddDatabase() const { return scratch_ / "odd.sqlite"; }
    void AnswerLogin() { host_.AnswerCredentials(std::pair<std::string, std::string>(kUser, kPassword)); }

    static std::filesystem::path MakeConfig(const std::filesystem::path& folder)
    {
        dataserver::RunPython(kOddDatabaseScript, {(folder / "odd.sqlite").string()});
        return dataserver::WriteConfig(folder, {{kUser, kPassword}},
            {{"sample", dataserver::SampleDatabase().string()}, {"odd", (folder / "odd.sqlite").string()}});
    }

    ScratchDir scratch_;
    std::filesystem::path config_;
    CDataServer server_;
    CFakeTransferHost host_ {scratch_.Path()};
    CScriptedMessageSink messages_;
    CFetchingApp app_;
    ScopedMapModelServices services_ {MapModelServices {&app_, nullptr, nullptr}};
    CDataSourceSession session_;
};

} // namespace testsupport
