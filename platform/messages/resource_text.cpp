/*
 * Looks up message texts by number and fills in their arguments. ParseMessageTable splits the
 * compiled-in text into lines of number, name and text, recording faults in the line instead of
 * stopping. Table() keeps the good lines in a map that is built at the first lookup and then stays
 * unchanged.
 */
#include "platform/messages/resource_text.h"

#include "platform/messages/message_table.h"

#include <charconv>
#include <unordered_map>

namespace {

constexpr std::string_view kTableText =
#include "platform/messages/message_table.inc"
    ;

std::string Unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end stays as it is. Before a character other than 'n' or 't' it
        // is dropped, so "\\" gives one backslash.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        char next = text[++i];
        out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
    }
    return out;
}

const std::unordered_map<int, std::string>& Table()
{
    static const std::unordered_map<int, std::string> table = [] {
        std::unordered_map<int, std::string> map;
        for (const MessageTableLine& line : ParseMessageTable(kTableText))
            if (line.error.empty())
                map.emplace(line.id, line.text);
        return map;
    }();
    return table;
}

// What follows the number: the name, a TAB and the text.
void ReadNameAndText(std::string_view rest, MessageTableLine& entry)
{
    // Only the first TAB separates; further ones stay part of the text.
    std::size_t tab = rest.find('\t');
    if (tab == std::string_view::npos) {
        entry.error = "no TAB after the name";
        return;
    }
    entry.name = rest.substr(0, tab);
    entry.text = Unescape(rest.substr(tab + 1));
}

} // namespace

std::vector<MessageTableLine> ParseMessageTable(std::string_view text)
{
    std::vector<MessageTableLine> lines;
    int number = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Counted before empty lines and comments are skipped, so lineNumber matches the position
        // in the file.
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        MessageTableLine entry;
        entry.lineNumber = number;
        std::size_t tab = line.find('\t');
        std::string_view idText = line.substr(0, tab);
        // entry.id may be set even when the line is refused: "12x" leaves 12 beside the error.
        // Check error before using id.
        auto [rest, ec] = std::from_chars(idText.data(), idText.data() + idText.size(), entry.id);
        if (tab == std::string_view::npos)
            entry.error = "no TAB after the number";
        else if (ec != std::errc() || rest != idText.data() + idText.size() || entry.id <= 0)
            entry.error = "the number is not a positive integer";
        else
            ReadNameAndText(line.substr(tab + 1), entry);
        lines.push_back(std::move(entry));
    }
    return lines;
}

std::string_view MessageTableText()
{
    return kTableText;
}

std::string LoadResourceString(int id)
{
    const auto& table = Table();
    auto found = table.find(id);
    return found == table.end() ? std::string() : found->second;
}

std::string FormatMessageText(std::string_view pattern, std::initializer_list<std::string_view> args)
{
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // The '\0' stands for "nothing follows", so a '%' at the end is copied literally.
        char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (pattern[i] == '%' && next >= '1' && next <= '9') {
            // One digit only: "%12" is argument 1 followed by "2". With the arguments "3" and "7",
            // "%1 of %2 (100%%)" becomes "3 of 7 (100%)".
            std::size_t index = static_cast<std::size_t>(next - '1');
            if (index < args.size())
                out += *(args.begin() + index);
            ++i;
        } else if (pattern[i] == '%' && next == '%') {
            out += '%';
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

std::string FormatResourceString(int id, std::initializer_list<std::string_view> args)
{
    return FormatMessageText(LoadResourceString(id), args);
}
