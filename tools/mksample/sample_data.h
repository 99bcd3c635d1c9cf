// The sample map's source data as res/sample holds it: country outlines and land borders as
// GeoJSON, cities as CSV, all in longitude and latitude.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GeoPoint {
    double longitude = 0;
    double latitude = 0;
};

// Rings are closed: the last point repeats the first.
using GeoRing = std::vector<GeoPoint>;
// An outer ring followed by its holes.
using GeoPolygon = std::vector<GeoRing>;

struct SampleCountry {
    std::string name;
    std::string isoN3;
    std::int64_t areaKm2 = 0;
    int neighbours = 0;
    std::vector<GeoPolygon> polygons;
};

struct SampleBorder {
    std::string left;
    std::string right;
    std::vector<GeoPoint> points;
};

struct SampleCity {
    std::string name;
    std::string country;
    GeoPoint position;
    std::int64_t population = 0;
    bool capital = false;
};

struct SampleData {
    std::vector<SampleCountry> countries;
    std::vector<SampleBorder> borders;
    std::vector<SampleCity> cities;
};

// Reads countries.geojson, borders.geojson and cities.csv from the folder. False with a message
// naming the file and what is wrong when a file is missing or malformed.
bool ReadSampleData(const std::string& folder, SampleData& data, std::string& error);

// The fields of one CSV line (RFC 4180 quoting); false for an unterminated quote.
bool SplitCsvLine(const std::string& line, std::vector<std::string>& fields);
