// The font style record of font lists and the metrics record of a font: names, weight, italic
// flag and, for a description, the seven metrics in world units (or design units, unscaled).
#pragma once

#include "platform/text/utf8.h"

#include <cstdint>
#include <cstring>
#include <string_view>

struct FontStyleRecord {
    char faceName[33] = {};
    char styleName[35] = {};
    int32_t weight = 0;
    int32_t italic = 0;
};

struct FontDescription {
    char faceName[33] = {};
    char styleName[35] = {};
    int32_t weight = 0;
    int32_t italic = 0;
    float emHeight = 0;
    float ascent = 0;
    float descent = 0;
    float internalLeading = 0;
    float externalLeading = 0;
    float avgCharWidth = 0;
    float maxCharWidth = 0;
};

// Copies UTF-8 text into a zero-terminated field, cut to fit without splitting a character.
template <size_t N> void SetFontName(char (&field)[N], std::string_view text)
{
    const size_t n = Utf8Prefix(text, N - 1).size();
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, N - n);
}
