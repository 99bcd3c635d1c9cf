// The projection names of the coordinate-system page.
#include <gtest/gtest.h>

#include <set>

#include "coordsys/projection_table.h"
#include "platform/messages/resource_text.h"
#include "ui/coordsys/projection_description.h"

namespace {

TEST(ProjectionDescription, EveryProjectionOfTheLibraryHasAMessageOfItsOwn)
{
    // An insert that finds its number already taken returns false, so two keys sharing a message
    // fail with the later key named. The set is sorted, which gives the smallest and largest
    // number below.
    std::set<int> messages;
    for (int i = 0; i < kProjectionTableEntries; ++i) {
        const ProjectionTableEntry& row = g_projectionTable[i];
        const int message = ProjectionDescriptionMessage(row.key);
        EXPECT_TRUE(messages.insert(message).second) << row.key << " shares message " << message;
        EXPECT_EQ(ProjectionDescriptionText(row.key), row.description) << row.key;
    }
    // Thirty distinct numbers from 62462 to 62491 fill that range without a gap, as 62491 - 62462
    // + 1 = 30.
    EXPECT_EQ(messages.size(), 30u);
    EXPECT_EQ(*messages.begin(), 62462);
    EXPECT_EQ(*messages.rbegin(), 62491);
}

TEST(ProjectionDescription, RowsAndTheirMessages)
{
    const struct {
        const char* key;
        int message;
    } cases[] = {
        {"GEO", 62462},
        {"TM", 62466},
        {"HOM-AZ", 62468},
        {"ORTHOGRAPHIC", 62486},
        {"ROBINSON", 62488},
        {"SINUSOIDAL", 62487},
        {"VANDERGRINTEN", 62489},
        {"MODSTEREO", 62491},
        // Exact and case-sensitive; no row: the unknown projection.
        {"tm", 62492},
        {"TM ", 62492},
        {"", 62492},
        {"UTM", 62492},
    };
    // Keys without a row get 62492, one past the last number of the table, so an unknown key
    // cannot be mistaken for a projection.
    for (const auto& c : cases) {
        EXPECT_EQ(ProjectionDescriptionMessage(c.key), c.message) << c.key;
    }
    EXPECT_EQ(ProjectionDescriptionText("NOSUCH"), "Unknown projection");
    EXPECT_EQ(LoadResourceString(62468), "Oblique Mercator, centre and azimuth");
}

} // namespace
