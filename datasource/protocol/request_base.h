// The base of transfer objects: the percent-encoding of request bodies and query parts, and the
// appending of one encoded parameter to a location.
#pragma once

#include <string>
#include <string_view>

// Bytes other than these printable ones go as '%' and two upper-case hexadecimal digits; a
// blank goes as '+'.
inline constexpr std::string_view kReservedRequestCharacters = "%+&=?#/;:@$,\"<>'";
static_assert(kReservedRequestCharacters.size() == 16);
// The longest location AppendParameter makes, counting a terminating byte.
inline constexpr std::size_t kMaxLocationBytes = 4096;

// The encoding on its own.
std::string EncodeRequestBytes(std::string_view bytes);

class CRequestBase {
public:
    virtual ~CRequestBase() = default;

    // Percent-encodes the text in place.
    virtual void EncodeParameter(std::string& text) const;

    // Appends '?' (or '&' after an existing query) and the encoded bytes; false, and the
    // location unchanged, when location and raw bytes would pass the limit. A location ending in
    // its first '?' takes the bytes without a second one.
    bool AppendParameter(std::string& location, std::string_view bytes) const;
};
