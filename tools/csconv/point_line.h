// One input line of csconv: two numbers, then whatever follows them, which is copied to the
// output as it stands.
#pragma once

#include <string_view>

struct PointLine {
    std::string_view first;
    std::string_view second;
    std::string_view rest; // from just after the second field to the end of the line
};

// Fields are separated by white space; a missing field is empty (and the rest then too).
PointLine SplitPointLine(std::string_view line);

// The whole field as a number (no leading '+', no trailing characters).
bool ParseCoordinate(std::string_view field, double& value);
