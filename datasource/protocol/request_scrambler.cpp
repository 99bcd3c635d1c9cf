/*
 * Reorders request bytes by two column transpositions, whose column counts follow from constants
 * and the text's length alone.
 */
#include "datasource/protocol/request_scrambler.h"

std::string ScrambleColumns(std::string_view source, int columns)
{
    const std::size_t n = columns > 0 ? static_cast<std::size_t>(columns) : 1;
    const std::size_t length = source.size();
    const std::size_t rows = (length + n - 1) / n;
    std::string out;
    out.reserve(length);
    // "ABCDE" in 3 columns makes the rows ABC and DE and comes out as "ADBEC".
    for (std::size_t c = 0; c < n; ++c)
        for (std::size_t r = 0; r < rows; ++r)
            if (std::size_t p = c + r * n; p < length)
                out += source[p];
    return out;
}

std::string ScrambleRequestText(std::string_view text)
{
    const std::string work = ScrambleColumns(text, kScrambleFirstColumns);
    // Gives 3 to 7 columns: a text of 12 bytes gets 3 + 12 % 5 = 5.
    const int second = kScrambleBaseColumns + static_cast<int>(text.size() % kScrambleColumnModulus);
    return ScrambleColumns(work, second);
}
