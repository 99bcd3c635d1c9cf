/*
 * Writes and reads C strings within a given size: one byte is kept for the terminator, and text
 * that does not fit is cut. IntegerToText passes its digits to CopyBounded, whose returned end
 * shows where to mark a cut.
 */
#include "coordsys/text_routines.h"

#include <algorithm>
#include <cstring>

char* CopyBounded(char* destination, std::string_view source, std::ptrdiff_t size)
{
    if (size <= 0) {
        return destination;
    }
    const std::size_t count = std::min(source.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(destination, source.data(), count);
    destination[count] = '\0';
    return destination + count;
}

void SubstituteName(char* buffer, std::ptrdiff_t size, std::string_view format, std::string_view text)
{
    if (size <= 0) {
        return;
    }
    std::size_t room = static_cast<std::size_t>(size - 1);
    char* out = buffer;
    for (std::size_t i = 0; i < format.size() && room > 0; ++i) {
        // A '%' without an 's' after it is copied as it is, so "%%s" with text "M" gives "%M".
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
            const std::size_t count = std::min(text.size(), room);
            std::memcpy(out, text.data(), count);
            out += count;
            room -= count;
            ++i;
        } else {
            *out++ = format[i];
            --room;
        }
    }
    *out = '\0';
}

void IntegerToText(char* buffer, std::ptrdiff_t size, long value)
{
    char digits[24];
    char* p = digits + sizeof(digits);
    // Works on the unsigned magnitude so that the most negative value has its digits too.
    unsigned long magnitude
        = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    // Tested at the end, so that 0 still yields one digit.
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) {
        *--p = '-';
    }
    const std::string_view text(p, static_cast<std::size_t>(digits + sizeof(digits) - p));
    char* end = CopyBounded(buffer, text, size);
    // 12345 in size 4 is copied as "123" and becomes "12*"; at size 1 end[-1] would lie before the
    // buffer.
    if (size > 1 && text.size() > static_cast<std::size_t>(size - 1)) {
        end[-1] = '*';
    }
}

// The view points into the field and is valid only as long as the field is.
std::string_view FieldText(const char* field, std::size_t width)
{
    std::size_t length = 0;
    while (length < width && field[length] != '\0') {
        ++length;
    }
    return {field, length};
}
