// A location taken apart for HTTP: scheme, host, port and the object path with its query. Only
// http and https locations are accepted; the port is the scheme's default when none is given.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct HttpLocation {
    std::string scheme; // "http" or "https", lower case
    std::string host; // as the location gives it; an IPv6 address in brackets
    int port = 0;
    std::string path; // from the first '/' after the host, "/" at least; no query
    std::string query; // after the '?', without it; empty when there is none
    // The user information a location may carry before its host, decoded; never part of the
    // key, the request or anything shown.
    std::string userName;
    std::string password;

    // The key of the connection cache: scheme://host:port.
    std::string ConnectionKey() const;
    // scheme://host:port followed by the path and, when not empty, '?' and the query.
    std::string RequestUrl() const;
    bool IsSecure() const { return scheme == "https"; }
};

// None unless the text is an absolute http or https location with a host.
std::optional<HttpLocation> ParseHttpLocation(std::string_view text);

// The location without the user name and password in front of its host ("scheme://user:pw@",
// with as many slashes as libcurl accepts); every other character as it was. What a location looks like
// wherever it is stored or shown.
std::string LocationWithoutCredentials(std::string_view location);

// Percent-encodes the bytes that may not stand in a query as they are (controls, blanks,
// non-ASCII bytes and "<>\"\\^`{|}", and a '%' that does not begin an escape), leaving the
// query's own separators and its escapes alone.
std::string EscapeQueryText(std::string_view query);
