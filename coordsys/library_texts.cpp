/*
 * Keeps a process-wide table of application texts. Setting ignores an index out of range; reading
 * one, or an empty slot, returns the caller's default, or an empty string if that is null.
 */
#include "coordsys/library_texts.h"

#include <array>

namespace {

std::array<std::string, kLibraryTextCount> g_libraryTexts;

} // namespace

void SetApplicationText(int index, std::string text)
{
    if (index >= 0 && index < kLibraryTextCount) {
        g_libraryTexts[static_cast<std::size_t>(index)] = std::move(text);
    }
}

std::string GetApplicationText(int index, const char* defaultText)
{
    if (index >= 0 && index < kLibraryTextCount && !g_libraryTexts[static_cast<std::size_t>(index)].empty()) {
        return g_libraryTexts[static_cast<std::size_t>(index)];
    }
    return defaultText ? defaultText : "";
}
