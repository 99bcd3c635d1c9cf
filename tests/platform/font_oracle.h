// Runs tests/fixtures/fonts/font_oracle.py (fontTools) on a font file and hands back its
// reading as JSON, an independent check of what FreeType and our code make of the same file.
// Header-only: the platform and the graphics tests both use it. Needs MAPDESK_FIXTURES.
#pragma once

#include "tests/main/test_support.h"

#include <QJsonArray>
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
    return HavePythonModule("fontTools");
}

// The oracle's reading of the font file, with a record per code point in "glyphs"; a failure
// of the test when the oracle gives no answer, or not one record per code point.
inline QJsonObject ReadFontWithOracle(
    const std::string& path, int faceIndex, const std::vector<char32_t>& codes)
{
    std::string command = std::string(detail::kPython) + " " + detail::Quoted(detail::OracleScript()) + " "
        + detail::Quoted(path + "#" + std::to_string(faceIndex));
    for (char32_t c : codes)
        command += " " + std::to_string(static_cast<unsigned long>(c));
    std::string out;
    if (RunCommand(command, &out) != 0) {
        ADD_FAILURE() << "the font oracle failed on " << path;
        return {};
    }
    const QJsonObject reading = QJsonDocument::fromJson(QByteArray::fromStdString(out)).object();
    if (reading.isEmpty() || reading["glyphs"].toArray().size() != static_cast<qsizetype>(codes.size()))
        ADD_FAILURE() << "the font oracle gave no record for each of " << codes.size() << " code points of "
                      << path;
    return reading;
}

} // namespace testsupport
