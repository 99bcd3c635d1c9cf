#include "tests/platform/font_oracle.h"

#include "tests/main/test_support.h"

#include <QJsonDocument>

namespace testsupport {

namespace {

const char* const kPython = "/usr/bin/python3";

// testsupport::Fixture is compiled without the fixture folder; this file has it.
std::string OracleScript()
{
    return std::string(MAPDESK_FIXTURES) + "/fonts/font_oracle.py";
}

std::string Quoted(const std::string& s)
{
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

bool HaveFontOracle()
{
    return RunCommand(std::string(kPython) + " -c 'import fontTools' 2>/dev/null") == 0;
}

QJsonObject ReadFontWithOracle(const std::string& path, int faceIndex, const std::vector<char32_t>& codes)
{
    std::string command = std::string(kPython) + " " + Quoted(OracleScript()) + " " +
        Quoted(path + "#" + std::to_string(faceIndex));
    for (char32_t c : codes)
        command += " " + std::to_string(static_cast<unsigned long>(c));
    std::string out;
    if (RunCommand(command, &out) != 0)
        return {};
    return QJsonDocument::fromJson(QByteArray::fromStdString(out)).object();
}

}  // namespace testsupport
