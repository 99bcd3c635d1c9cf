#include "app/map_location.h"

#include <gtest/gtest.h>

namespace {

// A TAB is a character of the location like any other: it never splits off a local file to be
// read in the location's place.
TEST(MapLocation, OnlyTheViewRequestIsSplitOffATabStaysInTheLocation)
{
    MapLocationParts parts = SplitMapLocation("https://h/m.mdmap#view:lat=50&lon=8&width=10");
    EXPECT_EQ(parts.mapLocation, "https://h/m.mdmap");
    EXPECT_EQ(parts.viewRequest, "#view:lat=50&lon=8&width=10");
    EXPECT_EQ(parts.DocumentLocation(), "https://h/m.mdmap");

    parts = SplitMapLocation("https://h/m.mdmap\t/tmp/mdkAbc");
    EXPECT_EQ(parts.mapLocation, "https://h/m.mdmap\t/tmp/mdkAbc");
    EXPECT_EQ(parts.viewRequest, "");
    EXPECT_EQ(parts.DocumentLocation(), "https://h/m.mdmap\t/tmp/mdkAbc");

    parts = SplitMapLocation("/maps/with\ttab.mdmap#view:lat=1");
    EXPECT_EQ(parts.mapLocation, "/maps/with\ttab.mdmap");
    EXPECT_EQ(parts.viewRequest, "#view:lat=1");

    parts = SplitMapLocation("/maps/a.mdmap");
    EXPECT_EQ(parts.mapLocation, "/maps/a.mdmap");
    EXPECT_EQ(parts.viewRequest, "");
}

} // namespace
