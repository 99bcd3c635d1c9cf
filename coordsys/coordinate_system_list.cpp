/*
 * Parses the bytes of a list file into named groups of key and text pairs, and picks the group to
 * show for a given system. ParseCoordinateSystemList cuts the bytes into lines, checks them and
 * hands group names and system lines to CListBuilder, which applies the size bounds. The builder
 * writes straight into the caller's list, so a failure clears that list again.
 */
#include "coordsys/coordinate_system_list.h"

#include <algorithm>
#include <string_view>

namespace {

// The result is a view into the same bytes and must not outlive them; a line of nothing but white
// space comes back empty.
std::string_view Trimmed(std::string_view line)
{
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    while (!line.empty() && space(line.front())) {
        line.remove_prefix(1);
    }
    while (!line.empty() && space(line.back())) {
        line.remove_suffix(1);
    }
    return line;
}

std::string LineError(std::size_t number, const char* reason)
{
    return "line " + std::to_string(number) + ": " + reason;
}

// Only the first '=' separates, so "A=b=c" gives key "A" and text "b=c". Spaces beside the '='
// stay in the key or the text.
CoordinateSystemListEntry EntryOf(std::string_view line)
{
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return {std::string(), std::string(line)};
    }
    return {std::string(line.substr(0, equals)), std::string(line.substr(equals + 1))};
}

// Adds what fits in the bounds; the rest of a group's lines and the groups after the names'
// bound are left out, as cut says.
class CListBuilder {
public:
    explicit CListBuilder(CoordinateSystemList& list)
        : m_list(list)
    {
    }

    void StartGroup(std::string_view name)
    {
        // The added byte is the name's own zero byte; the strict comparison keeps one more free
        // for the final zero byte.
        m_inGroup = m_namesUsed + name.size() + 1 < kGroupNamesSize;
        if (!m_inGroup) {
            m_list.cut = true;
            return;
        }
        m_namesUsed += name.size() + 1;
        m_linesUsed = 0;
        m_list.groups.push_back({std::string(name), {}});
    }

    void AddLine(std::string_view line)
    {
        if (!m_inGroup) {
            return;
        }
        if (m_linesUsed + line.size() + 1 >= kGroupLinesSize) {
            m_list.cut = true;
            // Marks the group as full, so that a later, shorter line is refused too and the kept
            // systems are an unbroken run from the group's start.
            m_linesUsed = kGroupLinesSize;
            return;
        }
        m_linesUsed += line.size() + 1;
        m_list.groups.back().systems.push_back(EntryOf(line));
    }

private:
    CoordinateSystemList& m_list;
    std::size_t m_namesUsed = 0;
    std::size_t m_linesUsed = 0;
    bool m_inGroup = false;
};

} // namespace

bool ParseCoordinateSystemList(
    std::span<const std::uint8_t> bytes, CoordinateSystemList& list, std::string& error)
{
    list = {};
    error.clear();
    if (bytes.size() > kLargestListFile) {
        error = "the file is larger than " + std::to_string(kLargestListFile / (1024 * 1024)) + " MB";
        return false;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    CListBuilder builder(list);
    bool started = false;
    std::size_t number = 0;
    for (std::size_t begin = 0; begin < text.size();) {
        // A last line without a newline ends at the end of the text; begin then lies past it and
        // the loop stops.
        const std::size_t end = std::min(text.find('\n', begin), text.size());
        const std::string_view raw = text.substr(begin, end - begin);
        begin = end + 1;
        ++number;
        if (raw.find('\0') != std::string_view::npos) {
            error = LineError(number, "a zero byte");
            break;
        }
        const std::string_view line = Trimmed(raw);
        if (line.empty()) {
            continue;
        }
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            if (close == std::string_view::npos) {
                error = LineError(number, "a group name without its closing ']'");
                break;
            }
            // For "[ North ]" close is 8, so the seven characters between the brackets are trimmed
            // to "North". Whatever follows the ']' is ignored.
            const std::string_view name = Trimmed(line.substr(1, close - 1));
            if (name.empty()) {
                error = LineError(number, "a group without a name");
                break;
            }
            builder.StartGroup(name);
            started = true;
        } else if (!started) {
            error = LineError(number, "a system before the first group");
            break;
        } else {
            builder.AddLine(line);
        }
    }
    if (!error.empty()) {
        list = {};
        return false;
    }
    return true;
}

std::optional<std::size_t> GroupForSystem(
    const CoordinateSystemList& list, const std::string& key, const std::string& group)
{
    // The loop does not stop at a match, so a later group of the same name replaces an earlier
    // one.
    std::optional<std::size_t> named;
    for (std::size_t i = 0; i < list.groups.size(); ++i)
        if (list.groups[i].name == group)
            named = i;
    if (named)
        return named;
    // An empty key must not be searched for: lines without '=' are stored with an empty key and
    // would match it.
    for (std::size_t i = 0; i < list.groups.size(); ++i)
        for (const CoordinateSystemListEntry& system : list.groups[i].systems)
            if (!key.empty() && system.key == key)
                return i;
    return std::nullopt;
}
