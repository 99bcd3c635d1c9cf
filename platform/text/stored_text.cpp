/*
 * Converts text between UTF-8 and a single-byte code page through one table shared by the whole
 * program. BuildTable() asks iconv once for each of the 256 byte values and fills both directions,
 * so the conversions themselves are plain lookups. Setting another code page replaces the shared
 * table, and later conversions use the new one.
 */
#include "platform/text/stored_text.h"

#include "platform/text/utf8.h"

#include <array>
#include <iconv.h>
#include <optional>
#include <unordered_map>

namespace {

// The two directions of one single-byte code page.
struct CodePageTable {
    std::string name;
    std::array<std::string, 256> toUtf8;
    std::unordered_map<char32_t, char> fromCodePoint;
};

// Builds the table of a code page, or nothing when iconv does not know it or some byte
// converts to more than one character.
std::optional<CodePageTable> BuildTable(const std::string& name)
{
    iconv_t cd = iconv_open("UTF-8", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    CodePageTable table;
    table.name = name;
    bool singleByte = true;
    for (int b = 0; b < 256 && singleByte; ++b) {
        char in = static_cast<char>(b);
        char out[8];
        char* src = &in;
        size_t srcLeft = 1;
        char* dst = out;
        size_t dstLeft = sizeof out;
        // Puts the converter back into its initial state, so that no byte is affected by the one
        // before it.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        std::string utf8;
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1) && srcLeft == 0)
            utf8.assign(out, static_cast<size_t>(dst - out));
        else
            AppendUtf8(utf8, static_cast<char32_t>(b)); // unassigned byte
        size_t pos = 0;
        const char32_t c = NextCharacter(utf8, pos);
        // NextCharacter() moves pos past one character, so anything left means that the byte gave
        // more. Leaving by break still reaches iconv_close.
        if (pos != utf8.size()) {
            singleByte = false;
            break;
        }
        table.toUtf8[static_cast<size_t>(b)] = utf8;
        // emplace keeps the first entry, so when two bytes share a character the lower byte is the
        // one written back.
        table.fromCodePoint.emplace(c, static_cast<char>(b));
    }
    iconv_close(cd);
    if (!singleByte)
        return std::nullopt;
    return table;
}

// The table is built on the first call and lives until the program ends.
CodePageTable& CurrentTable()
{
    static CodePageTable table = *BuildTable("WINDOWS-1252");
    return table;
}

bool IsAscii(std::string_view s)
{
    for (char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

bool SetStoredCodePage(const std::string& name)
{
    std::optional<CodePageTable> table = BuildTable(name);
    if (!table)
        return false;
    // Replaced only once the new table is complete. A reference obtained from StoredCodePage()
    // shows the new name from here on.
    CurrentTable() = std::move(*table);
    return true;
}

const std::string& StoredCodePage()
{
    return CurrentTable().name;
}

std::string StoredToUtf8(std::string_view stored)
{
    // ASCII bytes are returned without a look at the table, whatever code page is set.
    if (IsAscii(stored))
        return std::string(stored);
    const CodePageTable& table = CurrentTable();
    std::string out;
    out.reserve(stored.size() + stored.size() / 2);
    for (char c : stored)
        out += table.toUtf8[static_cast<unsigned char>(c)];
    return out;
}

std::string Utf8ToStored(std::string_view utf8)
{
    if (IsAscii(utf8))
        return std::string(utf8);
    const CodePageTable& table = CurrentTable();
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        // An invalid sequence reads as U+FFFD, which no single-byte code page holds.
        auto found = table.fromCodePoint.find(NextCharacter(utf8, i));
        out += found != table.fromCodePoint.end() ? found->second : '?';
    }
    return out;
}
