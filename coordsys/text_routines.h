// Bounded text copies for the fixed-width fields of the coordinate-system library.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Copies at most size - 1 characters of source and terminates; writes nothing when size is 0
// or less. Returns the position of the terminator (destination when nothing was written).
char* CopyBounded(char* destination, std::string_view source, std::ptrdiff_t size);

// Copies format into buffer (at most size - 1 characters, terminated), replacing each "%s" by
// text; the text is cut when the room runs out.
void SubstituteName(char* buffer, std::ptrdiff_t size, std::string_view format, std::string_view text);

// The decimal text of value; when it does not fit in size - 1 characters the last character
// written is '*'.
void IntegerToText(char* buffer, std::ptrdiff_t size, long value);

// The text of a fixed-width field: up to its terminator or its width, whichever comes first.
std::string_view FieldText(const char* field, std::size_t width);

template <std::size_t N> std::string_view FieldText(const char (&field)[N])
{
    return FieldText(field, N);
}

// Stores text into a fixed-width field, cut to the width less one and zero-filled.
template <std::size_t N> void SetField(char (&field)[N], std::string_view text)
{
    for (char& c : field) {
        c = '\0';
    }
    CopyBounded(field, text, static_cast<std::ptrdiff_t>(N));
}
