// The sample data in map coordinates: every position projected through the coordinate-system
// library, with the map area that holds it all.
#pragma once

#include "coordsys/projection_settings.h"
#include "tools/mksample/sample_data.h"

#include <array>
#include <string>
#include <vector>

struct MapPoint {
    double x = 0;
    double y = 0;
};

using MapRing = std::vector<MapPoint>;

struct ProjectedCountry {
    const SampleCountry* source = nullptr;
    std::vector<std::vector<MapRing>> polygons; // outer ring, then holes
};

struct ProjectedBorder {
    const SampleBorder* source = nullptr;
    std::vector<MapPoint> points;
};

struct ProjectedCity {
    const SampleCity* source = nullptr;
    MapPoint position;
};

// What the map header needs: the centre in longitude and latitude, width and height in map
// units, and the extent (minimum x, minimum y, maximum x, maximum y).
struct SampleMapArea {
    double centreLongitude = 0;
    double centreLatitude = 0;
    double width = 0;
    double height = 0;
    std::array<double, 4> extent {};
};

struct ProjectedSample {
    std::vector<ProjectedCountry> countries;
    std::vector<ProjectedBorder> borders;
    std::vector<ProjectedCity> cities;
    SampleMapArea area;
    int droppedPoints = 0; // positions the projection could not convert
};

// The dictionary's world Miller cylindrical system on WGS 84, the sample map's coordinate system.
inline constexpr const char* kSampleCoordinateSystem = "ESRI54003";
bool SampleProjectionSettings(const std::string& dictionaryFolder, CProjectionSettings& settings,
    std::string& error, const std::string& key = kSampleCoordinateSystem);

// Projects everything; a position that cannot be projected is left out (and counted), a ring
// left with fewer than four points or a line with fewer than two goes with it. False when the
// settings cannot be used or nothing at all could be projected.
bool ProjectSample(
    const SampleData& data, const CProjectionSettings& settings, ProjectedSample& out, std::string& error);

// Makes the map cover the given extent (minimum x, minimum y, maximum x, maximum y) instead of
// the one that holds all the data; false when the extent has no area or its centre cannot be
// converted to longitude and latitude.
bool SetSampleArea(const CProjectionSettings& settings, const std::array<double, 4>& extent,
    SampleMapArea& area, std::string& error);
