/*
 * Percent-encodes request bytes and appends them to a location as query parameters, going through
 * the virtual EncodeParameter so that a class overriding it also changes what AppendParameter
 * adds.
 */
#include "datasource/protocol/request_base.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool IsEscaped(unsigned char c)
{
    return c < 32 || c > 126
        || kReservedRequestCharacters.find(static_cast<char>(c)) != std::string_view::npos;
}

} // namespace

std::string EncodeRequestBytes(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        // A real '+' is reserved and becomes %2B, so it stays distinct from a blank: "a b+c" gives
        // "a+b%2Bc".
        if (byte == ' ') {
            out += '+';
        } else if (IsEscaped(byte)) {
            out += '%';
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

void CRequestBase::EncodeParameter(std::string& text) const
{
    text = EncodeRequestBytes(text);
}

bool CRequestBase::AppendParameter(std::string& location, std::string_view bytes) const
{
    if (location.size() + bytes.size() + 1 > kMaxLocationBytes)
        return false;
    if (bytes.empty())
        return true;
    // The first '?' decides: with x appended, "p" and "p?" both become "p?x", and "p?a" becomes
    // "p?a&x".
    const std::size_t question = location.find('?');
    if (question == std::string::npos)
        location += '?';
    else if (question + 1 != location.size())
        location += '&';
    std::string encoded(bytes);
    EncodeParameter(encoded);
    location += encoded;
    return true;
}
