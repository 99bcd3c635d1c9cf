/*
 * Decodes, encodes, shortens and compares UTF-8 text. NextCharacter() is the one decoder: it reads
 * a character at a position and moves the position on, and DecodeUtf8() repeats it up to the end.
 * Malformed input never stops decoding but yields U+FFFD.
 */
#include "platform/text/utf8.h"

#include <QString>

#include <algorithm>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Length of the sequence a lead byte announces, 0 for a byte that cannot lead.
size_t SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    // 0xC0 and 0xC1 are left out because they could only begin an overlong form of an ASCII
    // character.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

} // namespace

// pos must be below text.size(). It moves on by at least one byte in every case, so a loop over
// the text ends.
char32_t NextCharacter(std::string_view text, size_t& pos)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    const size_t length = SequenceLength(lead);
    if (length == 1) {
        ++pos;
        return lead;
    }
    if (length == 0 || text.size() - pos < length) {
        // Only one byte is skipped, so a valid character right after a broken one is still found.
        ++pos;
        return kReplacement;
    }
    // Keeps the payload bits of the lead byte, 0x7F >> 3 = 0x0F for three bytes. E2 82 AC gives
    // 0x2, then 0x82, then 0x20AC.
    char32_t c = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        const auto trail = static_cast<unsigned char>(text[pos + k]);
        if ((trail & 0xC0) != 0x80) {
            ++pos;
            return kReplacement;
        }
        c = c << 6 | (trail & 0x3F);
    }
    const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++pos;
        return kReplacement;
    }
    pos += length;
    return c;
}

// Does not check c: the caller must keep out surrogates and values above 0x10FFFF.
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

std::u32string DecodeUtf8(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size())
        out.push_back(NextCharacter(text, pos));
    return out;
}

std::string_view Utf8Prefix(std::string_view text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    // text[n] can be read because the text is longer than maxBytes. With "a" followed by E2 82 AC
    // and a limit of 3, n falls from 3 to 1 and only "a" is left.
    size_t n = maxBytes;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n; // text[n] continues a character: cut before its lead byte
    return text.substr(0, n);
}

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    const auto isAscii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    // ASCII texts are compared without building a QString; a single other byte in either text
    // sends both through Qt.
    if (std::all_of(a.begin(), a.end(), isAscii) && std::all_of(b.begin(), b.end(), isAscii)) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
            return lower(x) == lower(y);
        });
    }
    return QString::fromUtf8(a.data(), qsizetype(a.size()))
               .compare(QString::fromUtf8(b.data(), qsizetype(b.size())), Qt::CaseInsensitive)
        == 0;
}
