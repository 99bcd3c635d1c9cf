/*
 * Cuts a line into two fields and a remainder and reads a field as a number. The pieces are views
 * into the caller's line, so nothing is copied and they last only as long as that line.
 */
#include "tools/csconv/point_line.h"

#include <charconv>

namespace {

// '\r' counts as space, so in a line ending in "\r\n" it stays out of the second number and passes
// through with the rest.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\n';
}

// The field starting at or after i; i moves past it.
std::string_view NextField(std::string_view line, std::size_t& i)
{
    while (i < line.size() && IsSpace(line[i])) {
        ++i;
    }
    const std::size_t start = i;
    while (i < line.size() && !IsSpace(line[i])) {
        ++i;
    }
    return line.substr(start, i - start);
}

} // namespace

PointLine SplitPointLine(std::string_view line)
{
    PointLine fields;
    std::size_t i = 0;
    fields.first = NextField(line, i);
    fields.second = NextField(line, i);
    // The rest starts at the separator after the second field, not at the next word.
    if (!fields.second.empty()) {
        fields.rest = line.substr(i);
    }
    return fields;
}

bool ParseCoordinate(std::string_view field, double& value)
{
    const char* end = field.data() + field.size();
    const auto [ptr, ec] = std::from_chars(field.data(), end, value);
    // Requiring ptr at the end refuses "12x"; a number out of range is refused by the error code.
    return ec == std::errc() && ptr == end && !field.empty();
}
