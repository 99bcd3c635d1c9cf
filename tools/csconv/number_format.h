// csconv's -f format: one printf conversion of a double, "%[flags][width][.precision](f|e|g)" in
// either case, printed with std::to_chars as printf would print it. Precision and width are
// bounded by what a double can show, so that no format asks for megabytes of noise digits.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct NumberFormat {
    bool leftAlign = false; // '-'
    bool plusSign = false; // '+'
    bool spaceSign = false; // ' '
    bool zeroPad = false; // '0'
    bool alternate = false; // '#': always a decimal point; %g keeps its trailing zeros
    int width = 0;
    int precision = 6;
    char conversion = 'f'; // f, e or g; upper case prints INF, NAN and E
};

// A double has no more than 17 significant decimal digits.
inline constexpr int kMaxNumberPrecision = 17;
inline constexpr int kMaxNumberWidth = 40;

// The longest text FormatNumber writes: sign, 309 integer digits, point, 17 decimals.
inline constexpr std::size_t kFormattedNumberSize = 400;

// None (and a message in error) for a text that is not one such conversion or asks for more
// than the bounds above.
std::optional<NumberFormat> ParseNumberFormat(std::string_view text, std::string& error);

// Writes the value into out (kFormattedNumberSize characters) and returns its length.
std::size_t FormatNumber(const NumberFormat& format, double value, char* out);
