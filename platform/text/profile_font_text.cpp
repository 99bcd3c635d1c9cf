/*
 * Splits a font text at its first two commas into height, face and an optional character set.
 */
#include "platform/text/profile_font_text.h"

#include <cstdlib>
#include <string>

namespace {

constexpr int kDefaultCharSet = 1;

std::string_view Trimmed(std::string_view text)
{
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

int GetSystemFontCharSet()
{
    return kDefaultCharSet;
}

bool ParseFontSpec(std::string_view text, int& height, std::string& face, int& charSet)
{
    // Set before any check, so the caller has a character set even when the result is false.
    charSet = GetSystemFontCharSet();
    std::size_t comma = text.find(',');
    if (comma == std::string_view::npos)
        return false;
    height = std::atoi(std::string(text.substr(0, comma)).c_str());
    // atoi also gives 0 for a text that does not begin with a number.
    if (height == 0)
        return false;
    std::string_view rest = text.substr(comma + 1);
    std::size_t second = rest.find(',');
    if (second != std::string_view::npos) {
        // The cast keeps the low eight bits, so 256 becomes 0.
        charSet = static_cast<unsigned char>(std::atoi(std::string(rest.substr(second + 1)).c_str()));
        rest = rest.substr(0, second);
    }
    face = std::string(Trimmed(rest));
    return !face.empty();
}
