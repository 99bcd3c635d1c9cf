/*
 * Checks IsMapLocation against a table of locations: .mdmap or .MDMAP anywhere in the text, even
 * in a query, before a fragment or after a tab, makes it a map, while mixed case, a web page, a
 * mail address or no text does not.
 */
#include "mapmodel/map_file_type.h"

#include <gtest/gtest.h>

namespace {

TEST(MapFileType, AMapIsNamedByItsFileTypeAnywhere)
{
    struct Case {
        const char* location;
        bool map;
    };
    const Case cases[] = {
        {"/home/ann/maps/city.mdmap", true},
        {"/home/ann/maps/CITY.MDMAP", true},
        {"https://maps.example.org/get?name=city.mdmap&v=2", true}, // inside a query part
        {"https://maps.example.org/city.mdmap#view:lat=1&lon=2", true},
        {"https://maps.example.org/page.html\t/tmp/city.mdmap", true}, // after a TAB too
        {"https://maps.example.org/index.html", false},
        {"/home/ann/maps/city.Mdmap", false}, // the search is case-sensitive
        {"mailto:ann@example.org", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsMapLocation(c.location), c.map) << c.location;
}

} // namespace
