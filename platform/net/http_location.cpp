/*
 * Splits HTTP locations into their parts, rebuilds request addresses from them and strips user
 * information from a location. ParseHttpLocation escapes the text, lets libcurl's URL parser
 * divide it and accepts only http and https with a host and a valid port.
 * LocationWithoutCredentials works on the raw text instead, so it also handles a location the
 * parser would refuse.
 */
#include "platform/net/http_location.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <memory>

namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Covers control characters, the space, DEL and all bytes of non-ASCII characters. '%' is left to
// EscapeQueryText, which must look at what follows it.
bool NeedsEscape(unsigned char c)
{
    static constexpr std::string_view kUnsafe = "<>\"\\^`{|}";
    return c <= ' ' || c > '~' || kUnsafe.find(char(c)) != std::string_view::npos;
}

// RFC 3986: a letter, then letters, digits, '+', '-' and '.'.
bool IsSchemeName(std::string_view text)
{
    const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    return !text.empty() && isLetter(text.front()) && std::all_of(text.begin(), text.end(), [&](char c) {
        return isLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    });
}

// libcurl allocates the text, so it is copied and released with curl_free. A missing part and a
// failed call both give an empty string.
std::string Part(CURLU* url, CURLUPart part, unsigned flags = 0)
{
    char* text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK || !text)
        return {};
    std::string copy(text);
    curl_free(text);
    return copy;
}

} // namespace

std::string EscapeQueryText(std::string_view query)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(query.size());
    for (std::size_t i = 0; i < query.size(); ++i) {
        // Unsigned, so that c >> 4 stays within 0 to 15 for bytes from 0x80 up.
        const auto c = static_cast<unsigned char>(query[i]);
        // A '%' that already starts an escape is kept, so escaping twice changes nothing more: "a
        // b%2x%41" becomes "a%20b%252x%41".
        const bool escape = c == '%'
            ? !(i + 2 < query.size() && IsHexDigit(query[i + 1]) && IsHexDigit(query[i + 2]))
            : NeedsEscape(c);
        if (escape) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

// User name, path and query are left out, so locations on the same server share one key.
std::string HttpLocation::ConnectionKey() const
{
    return scheme + "://" + host + ":" + std::to_string(port);
}

std::string HttpLocation::RequestUrl() const
{
    std::string url = ConnectionKey() + path;
    if (!query.empty())
        url += "?" + query;
    return url;
}

std::optional<HttpLocation> ParseHttpLocation(std::string_view text)
{
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (!url)
        return std::nullopt;
    // The whole location is escaped, not just its query; characters such as ':', '/', '?' and '#'
    // pass through and still divide it.
    const std::string escaped = EscapeQueryText(text);
    if (curl_url_set(url.get(), CURLUPART_URL, escaped.c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    HttpLocation location;
    location.scheme = Part(url.get(), CURLUPART_SCHEME);
    if (location.scheme != "http" && location.scheme != "https")
        return std::nullopt;
    location.host = Part(url.get(), CURLUPART_HOST);
    if (location.host.empty())
        return std::nullopt;
    // With CURLU_DEFAULT_PORT a location without a port yields its scheme's own, 80 or 443.
    const std::string port = Part(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), location.port);
    if (error != std::errc() || end != port.data() + port.size() || location.port <= 0
        || location.port > 65535)
        return std::nullopt;
    location.path = Part(url.get(), CURLUPART_PATH);
    if (location.path.empty())
        location.path = "/";
    location.query = Part(url.get(), CURLUPART_QUERY);
    // Decoded, so a user name written "a%40b" is stored as "a@b".
    location.userName = Part(url.get(), CURLUPART_USER, CURLU_URLDECODE);
    location.password = Part(url.get(), CURLUPART_PASSWORD, CURLU_URLDECODE);
    return location;
}

namespace {

// One user information as libcurl reads a location: the scheme, one or more slashes, then the
// authority up to the path, query or fragment, whose user information ends at its last '@'.
std::string WithoutFirstUserInformation(std::string_view location)
{
    const std::size_t colon = location.find(':');
    if (colon == std::string_view::npos || !IsSchemeName(location.substr(0, colon)))
        return std::string(location);
    const std::size_t start = location.find_first_not_of('/', colon + 1);
    // start equals colon + 1 when no slash follows the colon; such a text has no authority and
    // comes back unchanged.
    if (start == colon + 1 || start == std::string_view::npos)
        return std::string(location);
    const std::size_t end = std::min(location.find_first_of("/?#", start), location.size());
    const std::size_t at = location.substr(start, end - start).rfind('@');
    if (at == std::string_view::npos)
        return std::string(location);
    return std::string(location.substr(0, start)) + std::string(location.substr(start + at + 1));
}

} // namespace

std::string LocationWithoutCredentials(std::string_view location)
{
    // Until none is left: with an empty host, what follows becomes the authority.
    std::string without(location);
    for (std::string next = WithoutFirstUserInformation(without); next != without;
         next = WithoutFirstUserInformation(without))
        without = std::move(next);
    return without;
}
