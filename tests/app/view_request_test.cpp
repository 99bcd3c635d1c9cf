// View requests: reading the keywords, the unit of the width, writing the position form in the
// "C" locale whatever the user's, and splitting a location at the separator.
#include "app/view/view_request.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

namespace {

TEST(ViewRequest, ReadsTheKeywordsItKnows)
{
    struct Case {
        const char* text;
        ViewRequest expected;
    };
    for (const Case& c : {
             Case {"#view:lat=52.5&lon=13.25&width=12.5&unit=km", {52.5, 13.25, 12500, 0}},
             Case {"#view:LON=-3&Lat=40.25&Width=2&Unit=MI&scale=5000", {40.25, -3, 2 * 1609.344, 0}},
             Case {"#view:lat=1&lon=2&scale=25000", {1, 2, 0, 25000}},
             Case {"#view:lat=1&lon=2&width=300&unit=furlong", {1, 2, 300, 0}},
             Case {"#view:lat=1&lon=2&width=300", {1, 2, 300, 0}},
             Case {"#view:lat=1", {1, 0, 0, 0}},
             Case {"#view:lat=north&lon=&width=x", {0, 0, 0, 0}},
             Case {"#view:lat= +7.5e1&lon=1e2junk", {75, 100, 0, 0}},
             Case {"", {0, 0, 0, 0}},
         }) {
        const ViewRequest r = ParseViewRequest(c.text);
        EXPECT_DOUBLE_EQ(r.latitude, c.expected.latitude) << c.text;
        EXPECT_DOUBLE_EQ(r.longitude, c.expected.longitude) << c.text;
        EXPECT_DOUBLE_EQ(r.width, c.expected.width) << c.text;
        EXPECT_DOUBLE_EQ(r.scale, c.expected.scale) << c.text;
    }
}

// Keywords are plain substrings: a keyword that is the tail of another is found inside it, and
// the first occurrence wins.
TEST(ViewRequest, KeywordSearchIsASubstringSearch)
{
    std::string value = "unchanged";
    EXPECT_FALSE(GetKeywordText("a=1&b=2", "c=", '&', value));
    EXPECT_EQ(value, "unchanged");
    ASSERT_TRUE(GetKeywordText("width=5&dth=7", "dth=", '&', value));
    EXPECT_EQ(value, "5");
    ASSERT_TRUE(GetKeywordText("x=Mixed Case&x=2", "X=", '&', value));
    EXPECT_EQ(value, "Mixed Case");
    ASSERT_TRUE(GetKeywordText("x=to the end", "x=", '&', value));
    EXPECT_EQ(value, "to the end");
    double number = 9;
    ASSERT_TRUE(GetKeywordNumber("x=abc", "x=", '&', number));
    EXPECT_EQ(number, 0);
}

// The position form always has a point as decimal separator and reads back as it was written.
TEST(ViewRequest, PositionFormRoundTripsInAnyLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    const bool commaLocale
        = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    const std::string text = FormatViewRequest(-33.8688197, 151.2092955, 12.3456789, "km");
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(text, "#view:lat=-33.8688197&lon=151.2092955&width=12.3456789&unit=km") << commaLocale;
    const ViewRequest r = ParseViewRequest(text);
    EXPECT_DOUBLE_EQ(r.latitude, -33.8688197);
    EXPECT_DOUBLE_EQ(r.longitude, 151.2092955);
    EXPECT_DOUBLE_EQ(r.width, 12345.6789);
}

TEST(ViewRequest, SplitsALocationAtTheFirstSeparator)
{
    LocationAndRequest split = SplitViewRequest("https://example.org/m.mdmap?a=1#view:lat=1#view:lat=2");
    EXPECT_EQ(split.location, "https://example.org/m.mdmap?a=1");
    EXPECT_EQ(split.request, "#view:lat=1#view:lat=2");
    split = SplitViewRequest("/home/me/map.mdmap");
    EXPECT_EQ(split.location, "/home/me/map.mdmap");
    EXPECT_EQ(split.request, "");
}

} // namespace
