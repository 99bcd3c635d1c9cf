/*
 * Answers lookups in a fixed table of command codes, display texts and argument flags.
 * FindEntryCode turns a code into a position, and the other lookups take that position. A position
 * outside the table, including the -1 of a failed search, gives 0, an empty text or false.
 * Inserting a row shifts the positions behind it but not the codes, so the code is the value to
 * store.
 */
#include "mapmodel/entry_code_table.h"

#include <array>

namespace {

struct EntryCode {
    std::int32_t code;
    const char* text;
    bool takesArgument;
};

// Grouped by hundreds as the default command tree groups them; room for 31 codes.
constexpr std::array kEntryCodes = {
    EntryCode {100, "Whole map", false},
    EntryCode {200, "Select", false},
    EntryCode {201, "Select by rectangle", false},
    EntryCode {202, "Select by polygon", false},
    EntryCode {203, "Select by radius", false},
    EntryCode {204, "Clear selection", false},
    EntryCode {205, "Query selected objects", false},
    EntryCode {206, "Find objects", true},
    EntryCode {207, "Follow link", true},
    EntryCode {300, "Redraw", false},
    EntryCode {400, "Zoom in", false},
    EntryCode {401, "Zoom out", false},
    EntryCode {500, "Pan", false},
    EntryCode {501, "Centre map here", false},
    EntryCode {502, "Zoom to scale", true},
    EntryCode {600, "Measure distance", false},
    EntryCode {601, "Measure area", false},
    EntryCode {602, "Show coordinates", false},
    EntryCode {603, "Search place", true},
    EntryCode {700, "Previous view", false},
    EntryCode {701, "Next view", false},
    EntryCode {800, "Print", false},
    EntryCode {801, "Copy map", false},
    EntryCode {802, "Open location", true},
};
// The table has 24 rows, so seven more fit before the build stops here.
static_assert(kEntryCodes.size() <= 31);

bool ValidIndex(int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < kEntryCodes.size();
}

} // namespace

int GetEntryCodeCount()
{
    return static_cast<int>(kEntryCodes.size());
}

std::int32_t GetEntryCode(int index)
{
    return ValidIndex(index) ? kEntryCodes[static_cast<std::size_t>(index)].code : 0;
}

void LoadEntryCodeText(std::string& text, int index)
{
    text = ValidIndex(index) ? kEntryCodes[static_cast<std::size_t>(index)].text : "";
}

bool GetEntryCodeFlag(int index)
{
    return ValidIndex(index) && kEntryCodes[static_cast<std::size_t>(index)].takesArgument;
}

int FindEntryCode(std::int32_t code)
{
    // Codes and positions differ: 201 is found at position 2, and LoadEntryCodeText gives "Select
    // by rectangle" for that 2.
    for (std::size_t i = 0; i < kEntryCodes.size(); ++i)
        if (kEntryCodes[i].code == code)
            return static_cast<int>(i);
    return -1;
}
