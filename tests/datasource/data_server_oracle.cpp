#include "tests/datasource/data_server_oracle.h"

#include "datasource/protocol/request_base.h"
#include "datasource/protocol/request_scrambler.h"
#include "tests/main/test_support.h"

#include <QByteArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace dataserver {

namespace {

std::string Quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

std::string HexOf(std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex;
}

std::string FromHex(const QJsonValue& value)
{
    return QByteArray::fromHex(value.toString().toLatin1()).toStdString();
}

void WriteText(const std::filesystem::path& path, std::string_view text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

} // namespace

std::filesystem::path ProtocolScript()
{
    return std::filesystem::path(MAPDESK_SOURCE_DIR) / "tools" / "dataserver" / "protocol.py";
}

std::filesystem::path SampleDatabase()
{
    return std::filesystem::path(MAPDESK_BIN_DIR).parent_path() / "dataserver" / "sample.sqlite";
}

std::string EncodeBody(std::string_view text)
{
    std::string body = ScrambleRequestText(text);
    CRequestBase().EncodeParameter(body);
    return body;
}

std::vector<DecodedBody> DecodeBodies(const std::vector<std::string>& bodies)
{
    testsupport::ScratchDir dir;
    std::string lines;
    for (const std::string& body : bodies)
        lines += HexOf(body) + "\n";
    WriteText(dir / "bodies.txt", lines);
    std::string out;
    const std::string command = std::string(testsupport::kSystemPython) + " "
        + Quoted(ProtocolScript().string()) + " decode < " + Quoted((dir / "bodies.txt").string());
    EXPECT_EQ(testsupport::RunCommand(command, &out), 0) << command;
    std::vector<DecodedBody> decoded;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        DecodedBody d;
        d.ok = o["ok"].toBool();
        d.decoded = o["text"].isString();
        d.text = FromHex(o["text"]);
        d.kind = o["kind"].toString().toStdString();
        d.version = FromHex(o["version"]);
        d.user = FromHex(o["user"]);
        d.password = FromHex(o["password"]);
        for (const QJsonValue& p : o["parameters"].toArray())
            d.parameters.push_back(FromHex(p));
        d.error = o["error"].toString().toStdString();
        decoded.push_back(std::move(d));
    }
    return decoded;
}

std::optional<std::string> PercentDecoded(std::string_view body)
{
    static const std::string kScript = R"(
import sys
sys.path.insert(0, sys.argv[1])
import protocol
try:
    print(protocol.percent_decode(bytes.fromhex(sys.argv[2])).hex())
except protocol.RequestError:
    print("refused")
)";
    std::string out = RunPython(kScript, {ProtocolScript().parent_path().string(), HexOf(body)});
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    if (out == "refused")
        return std::nullopt;
    return QByteArray::fromHex(QByteArray::fromStdString(out)).toStdString();
}

std::filesystem::path WriteConfig(const std::filesystem::path& folder,
    const std::map<std::string, std::string>& accounts, const std::map<std::string, std::string>& sources,
    double querySeconds)
{
    std::string text = "[server]\ncode_page = cp1252\nquery_seconds = "
        + testsupport::FormatInC("%g", querySeconds) + "\n[accounts]\n";
    for (const auto& [user, password] : accounts)
        text += user + " = " + password + "\n";
    text += "[sources]\n";
    for (const auto& [name, file] : sources)
        text += name + " = " + file + "\n";
    const std::filesystem::path config = folder / "dataserver.ini";
    WriteText(config, text);
    return config;
}

std::string Reply(
    const std::filesystem::path& config, std::string_view requestText, const std::filesystem::path& out)
{
    const std::filesystem::path body = out.string() + ".body";
    WriteText(body, EncodeBody(requestText));
    std::string kind;
    const std::string command = std::string(testsupport::kSystemPython) + " "
        + Quoted(ProtocolScript().string()) + " reply " + Quoted(config.string()) + " "
        + Quoted(body.string()) + " " + Quoted(out.string());
    if (testsupport::RunCommand(command, &kind) != 0)
        return {};
    while (!kind.empty() && (kind.back() == '\n' || kind.back() == '\r'))
        kind.pop_back();
    return kind;
}

std::string RunPython(const std::string& script, const std::vector<std::string>& arguments)
{
    testsupport::ScratchDir dir;
    WriteText(dir / "script.py", script);
    std::string command
        = std::string(testsupport::kSystemPython) + " " + Quoted((dir / "script.py").string());
    for (const std::string& argument : arguments)
        command += " " + Quoted(argument);
    std::string out;
    EXPECT_EQ(testsupport::RunCommand(command, &out), 0) << command;
    return out;
}

QJsonObject SqliteRows(const std::filesystem::path& database, const std::string& statement)
{
    static const std::string kScript = R"(
import json, sqlite3, sys
db = sqlite3.connect("file:%s?mode=ro" % sys.argv[1], uri=True)
cursor = db.execute(sys.argv[2])
print(json.dumps({"columns": [d[0] for d in cursor.description], "rows": [list(r) for r in cursor]}))
)";
    const std::string out = RunPython(kScript, {database.string(), statement});
    return QJsonDocument::fromJson(QByteArray::fromStdString(out)).object();
}

} // namespace dataserver
