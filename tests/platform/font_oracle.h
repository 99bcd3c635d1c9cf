// Runs tests/fixtures/fonts/font_oracle.py (fontTools) on a font file and hands back its
// reading as JSON, an independent check of what FreeType and our code make of the same file.
#pragma once

#include <QJsonObject>

#include <string>
#include <vector>

namespace testsupport {

// True when /usr/bin/python3 with fontTools is there.
bool HaveFontOracle();

// The oracle's reading of the font file, with a record per code point in "glyphs".
QJsonObject ReadFontWithOracle(const std::string& path, int faceIndex, const std::vector<char32_t>& codes);

}  // namespace testsupport
