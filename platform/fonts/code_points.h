// Reading the program's UTF-8 text one Unicode character at a time.
#pragma once

#include <string_view>

// The character at text[pos], advancing pos past it. A byte that does not start a valid UTF-8
// sequence reads as U+FFFD and is skipped alone. pos must be < text.size().
char32_t NextCharacter(std::string_view text, size_t& pos);
