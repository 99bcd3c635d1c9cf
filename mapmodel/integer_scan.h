// Scanning integers out of stored texts with a fixed pattern, as the C library's formatted scan
// does with %d fields, but on a byte span, without locale and without overflow.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// pattern: "%d" takes an integer (leading white space, optional sign, at least one digit;
// values beyond 32 bits saturate), a blank takes any white space (also none), any other
// character must match itself. Scanning stops at the first mismatch. Returns the number of
// integers taken, at most out.size().
int ScanIntegers(std::string_view text, std::string_view pattern, std::span<std::int32_t> out);
// The same; consumed receives the number of text bytes the scan took.
int ScanIntegers(
    std::string_view text, std::string_view pattern, std::span<std::int32_t> out, std::size_t& consumed);
