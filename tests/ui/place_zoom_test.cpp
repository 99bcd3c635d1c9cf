// Where the view goes for a place found: the places kept on the map and the rectangle shown,
// with PROJ's proj as the oracle of the corners' map coordinates.
#include "coordsys/map_projection.h"
#include "tests/coordsys/proj_oracle.h"
#include "ui/placesearch/place_zoom.h"

#include <gtest/gtest.h>

using namespace coordsystest;

namespace {

const char* const kMercator = "+proj=merc +lon_0=0 +lat_ts=0 +R=6371000";

class PlaceZoomTest : public ::testing::Test {
protected:
    PlaceZoomTest()
        : projection_(MakeSettings("MERCATOR", {0, 0}, 0, 0, 0, 0, 1, 6371000, 6371000), result_)
    {
    }

    // PROJ's map coordinates of a latitude and longitude.
    static CoordinatePair Proj(double latitude, double longitude)
    {
        return RunProj(kMercator, {{longitude, latitude}}, false).at(0);
    }

    int result_ = 1;
    CMapProjection projection_;
};

TEST_F(PlaceZoomTest, PointShowsTheSearchExtentAroundIt)
{
    REQUIRE_ORACLE(HaveProj(), "PROJ's proj (proj-bin)");
    ASSERT_EQ(result_, 0);
    const PlaceSearchResult paris {"Paris", 48.85341, 2.3488, 48.85341, 2.3488};
    // 5 km in a unit of 1000 map units.
    const std::optional<PlaceBox> box = PlaceZoomRectangle(projection_, paris, 5, 0.001);
    ASSERT_TRUE(box);
    const CoordinatePair centre = Proj(48.85341, 2.3488);
    EXPECT_NEAR(((*box)[0] + (*box)[2]) / 2, centre[0], 1e-3);
    EXPECT_NEAR((*box)[1], centre[1], 1e-3);
    EXPECT_NEAR((*box)[3], centre[1], 1e-3);
    EXPECT_NEAR((*box)[2] - (*box)[0], 5000, 1e-6);
}

TEST_F(PlaceZoomTest, BoxGetsAMarginAndALineAHeight)
{
    REQUIRE_ORACLE(HaveProj(), "PROJ's proj (proj-bin)");
    const CoordinatePair sw = Proj(40, -10);
    const CoordinatePair ne = Proj(50, 10);
    const std::optional<PlaceBox> box = PlaceZoomRectangle(projection_, {"box", 40, -10, 50, 10}, 5, 1);
    ASSERT_TRUE(box);
    EXPECT_NEAR((*box)[2] - (*box)[0], (ne[0] - sw[0]) * kPlaceMarginFactor, 1e-3);
    EXPECT_NEAR((*box)[3] - (*box)[1], (ne[1] - sw[1]) * kPlaceMarginFactor, 1e-3);
    EXPECT_NEAR(((*box)[1] + (*box)[3]) / 2, (sw[1] + ne[1]) / 2, 1e-3);

    // A line along a parallel: its height comes from its width.
    const std::optional<PlaceBox> line = PlaceZoomRectangle(projection_, {"line", 45, -10, 45, 10}, 5, 1);
    ASSERT_TRUE(line);
    const double width = ne[0] - sw[0];
    EXPECT_NEAR((*line)[3] - (*line)[1],
        (kUpperHeightFraction - kLowerHeightFraction) * width * kPlaceMarginFactor, 1e-3);
}

TEST_F(PlaceZoomTest, OnlyPlacesMeetingTheMapAreKeptAndAFailedCornerStops)
{
    REQUIRE_ORACLE(HaveProj(), "PROJ's proj (proj-bin)");
    const CoordinatePair low = Proj(35, -10);
    const CoordinatePair high = Proj(60, 30);
    const PlaceBox europe {low[0], low[1], high[0], high[1]};
    bool failed = false;
    const std::string reply = "PLACES\n"
                              "Paris\t48.85\t2.35\t48.85\t2.35\n"
                              "Lima\t-12.04\t-77.03\t-12.04\t-77.03\n"
                              "Across\t30\t-20\t40\t-5\n"
                              "Rome\t41.89\t12.48\t41.89\t12.48\n"
                              "Pole\t90\t0\t90\t0\n"
                              "Oslo\t59.91\t10.75\t59.91\t10.75\n";
    const PlaceSearchReply read
        = ReadPlaceSearchReply(std::span(reinterpret_cast<const std::uint8_t*>(reply.data()), reply.size()),
            10, PlacesOnTheMap(projection_, europe, failed));
    std::vector<std::string> names;
    for (const PlaceSearchResult& place : read.places)
        names.push_back(place.name);
    EXPECT_EQ(names, (std::vector<std::string> {"Paris", "Across", "Rome"}));
    // Mercator has no map coordinates for the pole: the reading ended there.
    EXPECT_TRUE(failed);
    EXPECT_TRUE(read.stopped);
    EXPECT_EQ(PlaceZoomRectangle(projection_, {"Pole", 90, 0, 90, 0}, 5, 1), std::nullopt);
}

} // namespace
