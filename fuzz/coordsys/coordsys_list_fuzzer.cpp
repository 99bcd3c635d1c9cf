// The picker's list file reader on arbitrary bytes. What it accepts keeps within its bounds, and
// written out again as a list file it reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "coordsys/coordinate_system_list.h"

namespace {

// The shortest line that reads as the entry.
std::string LineOf(const CoordinateSystemListEntry& system)
{
    // A text that is empty or begins with a blank or an opening bracket cannot stand alone on its
    // line, since the bracket also opens a group heading. Such a text is written after an equals
    // sign, even when its key is empty.
    const bool plain
        = !system.text.empty() && std::string(" \t\r\v\f[").find(system.text[0]) == std::string::npos;
    if (system.key.empty() && plain && system.text.find('=') == std::string::npos) {
        return system.text;
    }
    // The first equals sign ends the key, so an empty key with the text "a=b" becomes "=a=b" and
    // keeps its text whole.
    return system.key + "=" + system.text;
}

std::string Written(const CoordinateSystemList& list)
{
    std::string text;
    for (const CoordinateSystemListGroup& group : list.groups) {
        text += "[" + group.name + "]\n";
        for (const CoordinateSystemListEntry& system : group.systems) {
            text += LineOf(system) + "\n";
        }
    }
    return text;
}

// Groups and systems are compared by position, so a changed order counts as a difference. The
// sizes are compared first, which keeps the indexes valid in both lists.
bool Same(const CoordinateSystemList& a, const CoordinateSystemList& b)
{
    if (a.groups.size() != b.groups.size()) {
        return false;
    }
    for (std::size_t g = 0; g < a.groups.size(); ++g) {
        const auto& x = a.groups[g];
        const auto& y = b.groups[g];
        if (x.name != y.name || x.systems.size() != y.systems.size()) {
            return false;
        }
        for (std::size_t s = 0; s < x.systems.size(); ++s) {
            if (x.systems[s].key != y.systems[s].key || x.systems[s].text != y.systems[s].text) {
                return false;
            }
        }
    }
    return true;
}

void CheckBounds(const CoordinateSystemList& list)
{
    // One for the whole list and one more per name: groups "A" and "BC" count 1 + 2 + 3 = 6. The
    // lines of a group are counted the same way.
    std::size_t names = 1;
    for (const CoordinateSystemListGroup& group : list.groups) {
        names += group.name.size() + 1;
        std::size_t lines = 1;
        for (const CoordinateSystemListEntry& system : group.systems) {
            lines += LineOf(system).size() + 1;
        }
        if (group.name.empty() || lines > kGroupLinesSize) {
            std::abort();
        }
    }
    if (names > kGroupNamesSize) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CoordinateSystemList list;
    std::string error;
    if (!ParseCoordinateSystemList({data, size}, list, error)) {
        // A refused file must come with an error text and leave no half-read groups behind.
        if (error.empty() || !list.groups.empty()) {
            std::abort();
        }
        return 0;
    }
    CheckBounds(list);
    const std::string text = Written(list);
    CoordinateSystemList again;
    if (!ParseCoordinateSystemList({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, again, error)
        || !Same(list, again)) {
        std::abort();
    }
    return 0;
}
