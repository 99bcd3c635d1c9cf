/*
 * Finds a keyword in a text and hands back what follows it, either as a string or, through the
 * same search, as a number.
 */
#include "platform/text/keyword_text.h"

#include "platform/locale/locale_guard.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Changes only A to Z, byte for byte, so a position found in the lowered text also fits the
// original.
std::string Lower(std::string_view text)
{
    std::string out(text);
    std::transform(
        out.begin(), out.end(), out.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
    return out;
}

} // namespace

bool GetKeywordText(std::string_view text, std::string_view keyword, char endCharacter, std::string& value)
{
    std::size_t found = Lower(text).find(Lower(keyword));
    if (found == std::string::npos)
        return false;
    std::string_view rest = text.substr(found + keyword.size());
    // Without an end character find gives npos, and substr takes all the rest.
    value = std::string(rest.substr(0, rest.find(endCharacter)));
    return true;
}

bool GetKeywordNumber(std::string_view text, std::string_view keyword, char endCharacter, double& value)
{
    std::string number;
    if (!GetKeywordText(text, keyword, endCharacter, number))
        return false;
    value = strtod_l(number.c_str(), nullptr, CLocale());
    return true;
}
