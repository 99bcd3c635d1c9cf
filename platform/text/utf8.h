// Reading the program's UTF-8 text one Unicode character at a time.
#pragma once

#include <string>
#include <string_view>

// The character at text[pos], advancing pos past it. A byte that does not start a valid UTF-8
// sequence reads as U+FFFD and is skipped alone. pos must be < text.size().
char32_t NextCharacter(std::string_view text, size_t& pos);

// Appends the UTF-8 form of c (a Unicode scalar value) to out.
void AppendUtf8(std::string& out, char32_t c);
