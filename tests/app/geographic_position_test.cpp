// Client pixels to geographic positions through the sample map's coordinate system.
#include "app/view/geographic_position.h"
#include "app/view/view_geometry.h"
#include "coordsys/coordinate_system.h"
#include "coordsys/dictionary_file.h"
#include "coordsys/projection_settings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Left, bottom, right and top in map units: the width used below is element 2 less element 0.
constexpr MapRect kWorld {-20037508.34, -14691480.77, 20037508.34, 12666630.1};

// The dictionary directory is set first because the coordinate system is looked up by its key
// there. If that fails, the expectation reports it and the settings stay at their defaults.
CProjectionSettings WorldMiller()
{
    SetDictionaryDirectory(MAPDESK_DATA_DIR "/");
    CProjectionSettings settings;
    auto system = CreateCoordinateSystem("ESRI54003");
    EXPECT_TRUE(system);
    if (system)
        settings.SetFromCoordinateSystem(*system);
    return settings;
}

TEST(GeographicPosition, PixelsGiveThePlacesUnderThem)
{
    const CProjectionSettings settings = WorldMiller();
    CViewGeometry g;
    g.SetClientSize(800, 500);
    g.ShowNewMap(kWorld);
    // Zooming to a rectangle of 100 by 60 pixels leaves some places possibly outside the view, so
    // the conversion is tried on pixels beyond the client area too.
    g.ZoomToDraggedRect(380, 100, 480, 160);
    struct Place {
        const char* name;
        GeographicPosition position;
    };
    // Latitude comes first, with south and west negative; the four places cover all the sign
    // combinations.
    for (const Place& p : {Place {"Berlin", {52.52, 13.405}}, Place {"Quito", {-0.18, -78.47}},
             Place {"Reykjavik", {64.15, -21.94}}, Place {"Sydney", {-33.87, 151.21}}}) {
        SCOPED_TRACE(p.name);
        MapPoint point;
        ASSERT_TRUE(GeographicToMap(settings, p.position, point));
        const FloatPoint pixel = g.SurfaceToClient(g.MapToSurface(point));
        GeographicPosition found;
        // Printed with a failure only; a place outside the view must convert as well as one
        // inside.
        const bool inside = pixel.x >= 0 && pixel.x <= 800 && pixel.y >= 0 && pixel.y <= 500;
        ASSERT_TRUE(
            PixelToGeographic(g, settings, int(std::lround(pixel.x)), int(std::lround(pixel.y)), found));
        // Within a pixel of the view (its width in degrees of longitude, more across the poles).
        const double pixelDegrees = 360.0 * g.GetVisibleWidth() / (kWorld[2] - kWorld[0]) / 800;
        // With the whole world across 800 pixels the tolerance would be 360 / 800 = 0.45 degrees,
        // and it shrinks with the zoom. Rounding to whole pixels moves the point by half a pixel
        // at most in each direction.
        EXPECT_NEAR(found.longitude, p.position.longitude, pixelDegrees) << inside;
        EXPECT_NEAR(found.latitude, p.position.latitude, 2 * pixelDegrees) << inside;
    }
}

TEST(GeographicPosition, OutsideTheEarthOrWithoutASystemThereIsNone)
{
    const CProjectionSettings settings = WorldMiller();
    CViewGeometry g;
    g.SetClientSize(800, 500);
    g.ShowNewMap(kWorld);
    for (int i = 0; i < 3; ++i)
        g.CenterOnPoint(400, 250);
    GeographicPosition found {1, 2};
    // The middle of the 800 by 500 view lies on the earth, while the middle of its top edge and of
    // its left edge, tried next, do not.
    EXPECT_TRUE(PixelToGeographic(g, settings, 400, 250, found));
    // The successful call above has overwritten the position, so known values are put back;
    // latitude still being 1 afterwards shows that failed calls leave it alone.
    found = {1, 2};
    EXPECT_FALSE(PixelToGeographic(g, settings, 400, 0, found));
    EXPECT_FALSE(PixelToGeographic(g, settings, 0, 250, found));
    EXPECT_EQ(found.latitude, 1);

    CProjectionSettings unknown = settings;
    // Everything but the key stays valid, so the refusal at a pixel that worked before comes from
    // the key alone.
    unknown.projectionKey = "NO-SUCH";
    EXPECT_FALSE(PixelToGeographic(g, unknown, 400, 250, found));
    MapPoint point;
    // Values that are not finite are refused in both directions, here a latitude and below a map
    // x.
    EXPECT_FALSE(GeographicToMap(settings, {NAN, 0}, point));
    EXPECT_FALSE(MapToGeographic(settings, {INFINITY, 0}, found));
}

} // namespace
