/*
 * Quotes texts and identifiers for SQL by doubling the quote character inside them, and checks
 * whether a text is a number. Texts are quoted whatever they hold, while identifiers must first
 * pass IsSqlIdentifier. The number check scans left to right, with SkipSign and SkipDigits
 * advancing one shared position.
 */
#include "datasource/protocol/sql_text.h"

#include "platform/text/utf8.h"

namespace {

constexpr char kQuote = '\'';
constexpr char kIdentifierQuote = '"';

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Invalid sequences read as U+FFFD one byte at a time, so they do not survive a round trip.
bool IsValidUtf8(std::string_view text)
{
    std::string again;
    for (char32_t c : DecodeUtf8(text))
        AppendUtf8(again, c);
    return again == text;
}

// Takes an unsigned char so that bytes from 0x80 up, parts of multi-byte characters, do not turn
// negative and count as below 0x20.
bool IsControl(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

// Digits from at; returns how many.
std::size_t SkipDigits(std::string_view text, std::size_t& at)
{
    std::size_t start = at;
    while (at < text.size() && IsDigit(text[at]))
        ++at;
    return at - start;
}

bool SkipSign(std::string_view text, std::size_t& at)
{
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        ++at;
        return true;
    }
    return false;
}

} // namespace

std::string DoubleSingleQuotes(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    for (char c : text) {
        out += c;
        if (c == kQuote)
            out += c;
    }
    return out;
}

std::string EncloseInSingleQuotes(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    out += kQuote;
    out += text;
    out += kQuote;
    return out;
}

std::string QuoteSqlText(std::string_view text)
{
    // Doubling comes first, since the enclosing quotes must stay single: it's becomes 'it''s'.
    return EncloseInSingleQuotes(DoubleSingleQuotes(text));
}

bool IsSqlIdentifier(std::string_view name)
{
    if (name.empty() || name.size() > kMaxSqlIdentifierBytes || !IsValidUtf8(name))
        return false;
    for (char c : name)
        if (IsControl(static_cast<unsigned char>(c)))
            return false;
    return true;
}

std::optional<std::string> QuoteSqlIdentifier(std::string_view name)
{
    // The length limit applies to the bare name, before any quotes are added or doubled.
    if (!IsSqlIdentifier(name))
        return std::nullopt;
    std::string out(1, kIdentifierQuote);
    for (char c : name) {
        out += c;
        if (c == kIdentifierQuote)
            out += c;
    }
    out += kIdentifierQuote;
    return out;
}

bool IsSqlNumberText(std::string_view text)
{
    std::size_t at = 0;
    SkipSign(text, at);
    std::size_t digits = SkipDigits(text, at);
    if (at < text.size() && text[at] == '.') {
        ++at;
        digits += SkipDigits(text, at);
    }
    // A digit on either side of the point is enough: "5." and ".5" pass, a lone "." does not.
    if (digits == 0)
        return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        SkipSign(text, at);
        if (SkipDigits(text, at) == 0)
            return false;
    }
    // In "-1.5e3" the scan ends behind the 3 and the text passes; a trailing blank or a second
    // point would be left over and fail it.
    return at == text.size();
}
