/*
 * Parses one printf-style conversion into a NumberFormat and prints doubles by it through
 * std::to_chars, independent of the C locale. FormatNumber makes the digits of the absolute value
 * first, then adds decimal point, case, sign and padding in that order, because the padding
 * depends on the final length. The bounds enforced while parsing keep the fixed-size character
 * buffers large enough.
 */
#include "tools/csconv/number_format.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Reads the digits at text[i], up to limit; false when the number goes beyond it.
bool ReadBoundedNumber(std::string_view text, std::size_t& i, int limit, int& value)
{
    // No digits at all leave 0, so "%.f" means precision 0, as in printf.
    value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        value = value * 10 + (text[i++] - '0');
        // Tested after each digit, so a long run of digits stops early and cannot overflow the
        // int.
        if (value > limit) {
            return false;
        }
    }
    return true;
}

// Expects the lower-case letter; whatever is not e or g is printed as fixed.
std::chars_format CharsFormat(char conversion)
{
    return conversion == 'e' ? std::chars_format::scientific
        : conversion == 'g'  ? std::chars_format::general
                             : std::chars_format::fixed;
}

std::size_t ToChars(char* out, double magnitude, std::chars_format format, int precision)
{
    // The error code is not looked at: the longest text, 309 integer digits, a point and 17
    // decimals, takes 327 of the 400 characters.
    return static_cast<std::size_t>(
        std::to_chars(out, out + kFormattedNumberSize, magnitude, format, precision).ptr - out);
}

// printf's "%#.Pg": the style by the exponent of the rounded value, trailing zeros kept.
std::size_t AlternateGeneral(char* out, double magnitude, int precision)
{
    const int p = precision == 0 ? 1 : precision;
    // The exponent is read from the rounded text, since rounding can raise it: 999999.7 with six
    // digits becomes 1.00000e+06, so the exponent is 6 and not 5.
    std::size_t length = ToChars(out, magnitude, std::chars_format::scientific, p - 1);
    const char* e = std::find(out, out + length, 'e');
    int exponent = 0;
    // from_chars does not accept a leading '+', so it is skipped; a '-' is read as part of the
    // number.
    std::from_chars(e + 1 + (e[1] == '+'), out + length, exponent);
    if (p > exponent && exponent >= -4) {
        // Keeps p significant digits: 12.5 with precision 6 has exponent 1, so it gets four
        // decimals, 12.5000.
        length = ToChars(out, magnitude, std::chars_format::fixed, p - 1 - exponent);
    }
    return length;
}

// The '#' flag's decimal point where the digits have none (before an exponent).
std::size_t WithDecimalPoint(char* out, std::size_t length)
{
    if (std::find(out, out + length, '.') != out + length) {
        return length;
    }
    // Without an exponent this is the end of the text and the move is empty: "5" becomes "5." and
    // "5e+00" becomes "5.e+00".
    char* e = std::find(out, out + length, 'e');
    std::memmove(e + 1, e, static_cast<std::size_t>(out + length - e));
    *e = '.';
    return length + 1;
}

} // namespace

std::optional<NumberFormat> ParseNumberFormat(std::string_view text, std::string& error)
{
    NumberFormat format;
    std::size_t i = 0;
    // Set in advance for every syntax error below; a bound that is passed replaces it, and success
    // clears it.
    error = "-f takes one number format such as %.3f";
    if (text.size() < 2 || text[i++] != '%') {
        return std::nullopt;
    }
    // Flags may repeat and come in any order. Leading zeros are used up here, so a width never
    // starts with one.
    for (; i < text.size(); ++i) {
        const char flag = text[i];
        if (flag == '-') {
            format.leftAlign = true;
        } else if (flag == '+') {
            format.plusSign = true;
        } else if (flag == ' ') {
            format.spaceSign = true;
        } else if (flag == '0') {
            format.zeroPad = true;
        } else if (flag == '#') {
            format.alternate = true;
        } else {
            break;
        }
    }
    const std::string bounds = "-f takes a width up to " + std::to_string(kMaxNumberWidth)
        + " and a precision up to " + std::to_string(kMaxNumberPrecision)
        + ": a double carries no more than 17 significant digits";
    if (!ReadBoundedNumber(text, i, kMaxNumberWidth, format.width)) {
        error = bounds;
        return std::nullopt;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (!ReadBoundedNumber(text, i, kMaxNumberPrecision, format.precision)) {
            error = bounds;
            return std::nullopt;
        }
    }
    // Exactly one character must be left, which also makes text[i] valid; "%.3fm" is refused.
    if (i + 1 != text.size() || std::string_view("fFeEgG").find(text[i]) == std::string_view::npos) {
        return std::nullopt;
    }
    format.conversion = text[i];
    error.clear();
    return format;
}

std::size_t FormatNumber(const NumberFormat& format, double value, char* out)
{
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(format.conversion)));
    const double magnitude = std::fabs(value);
    char digits[kFormattedNumberSize];
    std::size_t length = 0;
    // The general format of to_chars drops trailing zeros, which '#' must keep, so this case has
    // its own routine.
    if (format.alternate && lower == 'g' && std::isfinite(value)) {
        length = AlternateGeneral(digits, magnitude, format.precision);
    } else {
        length = ToChars(digits, magnitude, CharsFormat(lower), format.precision);
    }
    if (format.alternate && std::isfinite(value)) {
        length = WithDecimalPoint(digits, length);
    }
    // An upper-case conversion changes the whole text: 1e+06 to 1E+06, inf to INF.
    if (lower != format.conversion) {
        std::transform(digits, digits + length, digits,
            [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    }
    // signbit also finds the sign of negative zero, which prints as -0.000000. A plus flag wins
    // over a space flag.
    const char sign = std::signbit(value) ? '-' : format.plusSign ? '+' : format.spaceSign ? ' ' : '\0';
    const std::size_t body = length + (sign != '\0');
    // Compared before subtracting, as the unsigned difference would wrap for a text longer than
    // the width.
    const std::size_t pad = static_cast<std::size_t>(format.width) > body ? format.width - body : 0;
    // Zeros go between sign and digits: -12.5 with %08.2f gives -0012.50. Left alignment overrides
    // them, and infinities and NaN are padded with blanks.
    const bool zeros = format.zeroPad && !format.leftAlign && std::isfinite(value);
    char* p = out;
    if (!format.leftAlign && !zeros) {
        p = std::fill_n(p, pad, ' ');
    }
    if (sign != '\0') {
        *p++ = sign;
    }
    if (zeros) {
        p = std::fill_n(p, pad, '0');
    }
    p = std::copy(digits, digits + length, p);
    if (format.leftAlign) {
        p = std::fill_n(p, pad, ' ');
    }
    return static_cast<std::size_t>(p - out);
}
