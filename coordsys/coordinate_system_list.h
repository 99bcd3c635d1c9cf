// The coordinate-system picker's list file (coordsys.ini beside the dictionaries): a profile
// file whose sections are the groups and whose lines "key=text" are the systems, dictionary
// key and shown name. Read in file order from the bytes of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct CoordinateSystemListEntry {
    std::string key; // before the first '='; empty for a line without one
    std::string text; // after it; the whole line for a line without one
};

struct CoordinateSystemListGroup {
    std::string name;
    std::vector<CoordinateSystemListEntry> systems;
};

struct CoordinateSystemList {
    std::vector<CoordinateSystemListGroup> groups;
    // Whether groups or systems were left out because they went beyond the bounds below.
    bool cut = false;
};

// All group names, each with a zero byte after it, fit in this many bytes with a final zero
// byte; so do the lines of one group in one byte fewer. What goes beyond is left out.
inline constexpr std::size_t kGroupNamesSize = 32768;
inline constexpr std::size_t kGroupLinesSize = 32767;
// A larger file is not read at all.
inline constexpr std::size_t kLargestListFile = 16 * 1024 * 1024;

// False, with the reason in error ("line N: ..."), for bytes that are not such a file: a zero
// byte, a system before the first group, a group line without its ']' or with no
// name, or more than kLargestListFile bytes. Empty lines are skipped; a carriage return before
// the newline and white space around a line are not part of it.
bool ParseCoordinateSystemList(
    std::span<const std::uint8_t> bytes, CoordinateSystemList& list, std::string& error);

// The group to open for a system: the last group of that name, or else (a name the list does not
// have) the first group that holds the key; none when neither is there.
std::optional<std::size_t> GroupForSystem(
    const CoordinateSystemList& list, const std::string& key, const std::string& group);
