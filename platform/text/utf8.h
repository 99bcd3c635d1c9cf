// The program's UTF-8 text: reading it one Unicode character at a time, writing characters,
// cutting it to a byte budget and comparing it without case.
#pragma once

#include <string>
#include <string_view>

// The character at text[pos], advancing pos past it. A byte that does not start a valid UTF-8
// sequence reads as U+FFFD and is skipped alone. pos must be < text.size().
char32_t NextCharacter(std::string_view text, size_t& pos);

// Every character of the text, as NextCharacter reads them.
std::u32string DecodeUtf8(std::string_view text);

// Appends the UTF-8 form of c (a Unicode scalar value) to out.
void AppendUtf8(std::string& out, char32_t c);

// The longest prefix of text of at most maxBytes bytes that does not split a character.
std::string_view Utf8Prefix(std::string_view text, size_t maxBytes);

// Equal when compared without letter case (Unicode case folding beyond ASCII).
bool EqualIgnoringCase(std::string_view a, std::string_view b);
