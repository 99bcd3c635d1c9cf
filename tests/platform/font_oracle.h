// Runs tests/fixtures/fonts/font_oracle.py (fontTools) on a font file and hands back its
// reading as JSON, an independent check of what FreeType and our code make of the same file.
// Header-only: the platform and the graphics tests both use it. Needs MAPDESK_FIXTURES.
#pragma once

#include "tests/main/test_support.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <string>
#include <vector>

namespace testsupport {

namespace detail {

inline const char* const kPython = "/usr/bin/python3";

// testsupport::Fixture is compiled without the fixture folder; this file has it.
inline std::string OracleScript()
{
    return std::string(MAPDESK_FIXTURES) + "/fonts/font_oracle.py";
}

inline std::string Quoted(const std::string& s)
{
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

} // namespace detail

// True when /usr/bin/python3 with fontTools is there.
inline bool HaveFontOracle()
{
    return RunCommand(std::string(detail::kPython) + " -c 'import fontTools' 2>/dev/null") == 0;
}

// The oracle's reading of the font file, with a record per code point in "glyphs".
inline QJsonObject ReadFontWithOracle(
    const std::string& path, int faceIndex, const std::vector<char32_t>& codes)
{
    std::string command = std::string(detail::kPython) + " " + detail::Quoted(detail::OracleScript()) + " "
        + detail::Quoted(path + "#" + std::to_string(faceIndex));
    for (char32_t c : codes)
        command += " " + std::to_string(static_cast<unsigned long>(c));
    std::string out;
    if (RunCommand(command, &out) != 0)
        return {};
    return QJsonDocument::fromJson(QByteArray::fromStdString(out)).object();
}

} // namespace testsupport
