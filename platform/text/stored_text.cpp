#include "platform/text/stored_text.h"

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

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes the UTF-8 sequence at s[i], advancing i; nothing for an invalid sequence (i then
// moves past its first byte).
std::optional<char32_t> NextCodePoint(std::string_view s, size_t& i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    const size_t n = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
        ++i;
        return std::nullopt;
    }
    char32_t c = n == 1 ? b0 : n == 2 ? (b0 & 0x1F) : n == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return std::nullopt;
        }
        c = (c << 6) | (b & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return std::nullopt;
    }
    i += n;
    return c;
}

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
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        std::string utf8;
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1) && srcLeft == 0)
            utf8.assign(out, static_cast<size_t>(dst - out));
        else
            AppendUtf8(utf8, static_cast<char32_t>(b));  // unassigned byte
        size_t pos = 0;
        std::optional<char32_t> c = NextCodePoint(utf8, pos);
        if (!c || pos != utf8.size()) {
            singleByte = false;
            break;
        }
        table.toUtf8[static_cast<size_t>(b)] = utf8;
        table.fromCodePoint.emplace(*c, static_cast<char>(b));
    }
    iconv_close(cd);
    if (!singleByte)
        return std::nullopt;
    return table;
}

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

}  // namespace

bool SetStoredCodePage(const std::string& name)
{
    std::optional<CodePageTable> table = BuildTable(name);
    if (!table)
        return false;
    CurrentTable() = std::move(*table);
    return true;
}

const std::string& StoredCodePage()
{
    return CurrentTable().name;
}

std::string StoredToUtf8(std::string_view stored)
{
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
        std::optional<char32_t> c = NextCodePoint(utf8, i);
        if (!c) {
            out += '?';
            continue;
        }
        auto found = table.fromCodePoint.find(*c);
        out += found != table.fromCodePoint.end() ? found->second : '?';
    }
    return out;
}
