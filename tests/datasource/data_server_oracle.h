// The reference data server's protocol module (tools/dataserver/protocol.py) and python3's
// sqlite3 as oracles: request bodies decoded by the server's own inverse of the scrambler and
// the encoding, replies written by the server, rows as SQLite itself returns them.
#pragma once

#include <QJsonArray>
#include <QJsonObject>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dataserver {

std::filesystem::path ProtocolScript();
// The database and configuration the build makes from the sample data.
std::filesystem::path SampleDatabase();

// The body of a request text as the transaction sends it in data requests: scrambled, then
// percent-encoded.
std::string EncodeBody(std::string_view text);

// What the server's decoder reads from a body; the texts are bytes (stored code page).
struct DecodedBody {
    bool ok = false; // a well-formed request text
    bool decoded = false; // the encoding and scrambling could be undone
    std::string text;
    std::string kind;
    std::string version;
    std::string user;
    std::string password;
    std::vector<std::string> parameters;
    std::string error;
};
// Decodes many bodies with one run of the server's decoder.
std::vector<DecodedBody> DecodeBodies(const std::vector<std::string>& bodies);
// The bytes the server's percent decoding reads from a body that is not scrambled; none when
// the server refuses the encoding.
std::optional<std::string> PercentDecoded(std::string_view body);

// A server configuration in folder: accounts (user -> password), data sources (name -> file)
// and how long a statement may run.
std::filesystem::path WriteConfig(const std::filesystem::path& folder,
    const std::map<std::string, std::string>& accounts, const std::map<std::string, std::string>& sources,
    double querySeconds = 10);

// The server's reply to a request text (stored bytes), written into out; its kind: "binary",
// "list" or "error" (empty when the server could not be run).
std::string Reply(
    const std::filesystem::path& config, std::string_view requestText, const std::filesystem::path& out);

// Runs a statement with python3's sqlite3 on a database: {"columns": [...], "rows": [[...]]}.
QJsonObject SqliteRows(const std::filesystem::path& database, const std::string& statement);

// Runs a python3 script text with arguments; its standard output.
std::string RunPython(const std::string& script, const std::vector<std::string>& arguments);

} // namespace dataserver
