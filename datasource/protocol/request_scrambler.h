// The scrambler every data request body passes through before it is percent-encoded: two
// column transpositions of the stored bytes, the second with a column count that depends on the
// length. There is no key; it only keeps request texts from being read at a glance. The three
// counts are shared with the data servers (tools/dataserver/protocol.py).
#pragma once

#include <string>
#include <string_view>

inline constexpr int kScrambleFirstColumns = 7;
inline constexpr int kScrambleBaseColumns = 3;
inline constexpr int kScrambleColumnModulus = 5;

// One pass: the text written row by row into the given number of columns (at least 1) and read
// column by column, the missing cells of a short last row skipped.
std::string ScrambleColumns(std::string_view source, int columns);

// Both passes; the result is a permutation of the text's bytes, of the same length.
std::string ScrambleRequestText(std::string_view text);
