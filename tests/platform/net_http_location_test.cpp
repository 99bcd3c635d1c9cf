// Locations taken apart for HTTP: scheme, host and port for the connection key (https stays
// https, a port stays out of the path), and queries made safe without losing their separators.
#include "platform/net/http_location.h"

#include <gtest/gtest.h>

namespace {

TEST(HttpLocationTest, SplitsSchemeHostPortPathAndQuery)
{
    struct Case {
        const char* text;
        const char* key;
        const char* path;
        const char* query;
    };
    const Case cases[] = {
        {"http://example.org/maps/world.mdmap", "http://example.org:80", "/maps/world.mdmap", ""},
        {"https://example.org/world.mdmap", "https://example.org:443", "/world.mdmap", ""},
        {"HTTPS://Example.org:8443/a?x=1&y=2", "https://Example.org:8443", "/a", "x=1&y=2"},
        {"http://127.0.0.1:41234", "http://127.0.0.1:41234", "/", ""},
        {"http://[::1]:8080/a b.mdmap", "http://[::1]:8080", "/a%20b.mdmap", ""},
        {"http://example.org/a#part", "http://example.org:80", "/a", ""},
        {"http://user:secret@example.org/a", "http://example.org:80", "/a", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto location = ParseHttpLocation(c.text);
        ASSERT_TRUE(location);
        EXPECT_EQ(location->ConnectionKey(), c.key);
        EXPECT_EQ(location->path, c.path);
        EXPECT_EQ(location->query, c.query);
    }
}

TEST(HttpLocationTest, RefusesWhatIsNoHttpLocation)
{
    for (const char* text :
        {"", "world.mdmap", "/home/a/world.mdmap", "file:///a.mdmap", "ftp://example.org/a",
            "mailto:a@example.org", "http://", "http://example.org:99999/a", "javascript:alert(1)"})
        EXPECT_FALSE(ParseHttpLocation(text)) << text;
}

TEST(HttpLocationTest, QueryTextKeepsSeparatorsAndEscapes)
{
    struct Case {
        const char* query;
        const char* escaped;
    };
    const Case cases[] = {
        {"a=1&b=2", "a=1&b=2"},
        {"name=S\xc3\xa3o Paulo", "name=S%C3%A3o%20Paulo"},
        {"x=%20y", "x=%20y"},
        {"x=100%", "x=100%25"},
        {"x=%zz", "x=%25zz"},
        {"q=<b>\"{|}\\^`", "q=%3Cb%3E%22%7B%7C%7D%5C%5E%60"},
        {"tab=\t", "tab=%09"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EscapeQueryText(c.query), c.escaped) << c.query;
}

} // namespace

TEST(HttpLocationTest, CredentialsComeOutOfALocationAndNothingElse)
{
    struct Case {
        const char* text;
        const char* without;
    };
    const Case cases[] = {
        {"http://reader:secret@example.org/maps/world.mdmap", "http://example.org/maps/world.mdmap"},
        {"HTTPS://reader@Example.org:8443/a?x=1", "HTTPS://Example.org:8443/a?x=1"},
        {"http://a:b@c@example.org", "http://example.org"},
        {"http://reader:secret@example.org/w.mdmap#view:lat=1", "http://example.org/w.mdmap#view:lat=1"},
        {"ftp://reader:secret@example.org/a", "ftp://example.org/a"},
        // However many slashes libcurl reads past, and a backslash inside the authority.
        {"http:/reader:secret@example.org/a", "http:/example.org/a"},
        {"http:///reader:secret@example.org/a", "http:///example.org/a"},
        {"http://example.org\\reader:secret@other.org/a", "http://other.org/a"},
        // An '@' outside the authority is no user information.
        {"http://example.org/a@b?mail=x@y#z@w", "http://example.org/a@b?mail=x@y#z@w"},
        {"/home/a@b/world.mdmap", "/home/a@b/world.mdmap"},
        {"mailto:a@example.org", "mailto:a@example.org"},
        {"world.mdmap", "world.mdmap"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocationWithoutCredentials(c.text), c.without) << c.text;
}

TEST(HttpLocationTest, TheUserInformationOfALocationIsDecoded)
{
    const auto location = ParseHttpLocation("http://re%61der:s%3Acr%40t@example.org/a");
    ASSERT_TRUE(location);
    EXPECT_EQ(location->userName, "reader");
    EXPECT_EQ(location->password, "s:cr@t");
    const auto plain = ParseHttpLocation("http://example.org/a");
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->userName.empty() && plain->password.empty());
}
