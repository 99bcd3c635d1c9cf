/*
 * Turns the two GeoJSON files and the city CSV of a folder into SampleData, refusing the whole
 * input at the first malformed record. ReadSampleData drives the work: ReadFeatures opens a
 * collection and hands each feature to a lambda, which fills one country or border through
 * ReadMultiPolygon or ReadLine, while ReadCities splits and checks one CSV line at a time.
 * Positions have to lie within 180 degrees of longitude and 90 of latitude. Failure travels up as
 * false, and the functions that know the path compose the message.
 */
#include "tools/mksample/sample_data.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <charconv>
#include <cmath>
#include <fstream>

namespace {

constexpr double kEarthSurfaceKm2 = 5.1e8;

bool ReadJson(const std::string& path, QJsonObject& root, std::string& error)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        error = path + ": cannot be opened";
        return false;
    }
    QJsonParseError parse;
    QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parse);
    if (parse.error != QJsonParseError::NoError || !document.isObject()) {
        error = path + ": not a JSON object (" + parse.errorString().toStdString() + ")";
        return false;
    }
    root = document.object();
    return true;
}

// toArray gives an empty array for any other kind of value, so the size test refuses those as
// well. Longitude comes first in the pair, and further numbers, such as a height, are ignored.
bool ReadPoint(const QJsonValue& value, GeoPoint& point)
{
    QJsonArray pair = value.toArray();
    if (pair.size() < 2 || !pair[0].isDouble() || !pair[1].isDouble())
        return false;
    point = {pair[0].toDouble(), pair[1].toDouble()};
    return std::isfinite(point.longitude) && std::isfinite(point.latitude) && std::abs(point.longitude) <= 180
        && std::abs(point.latitude) <= 90;
}

// Appends to points and leaves there what was read before a bad position, so callers pass a fresh
// vector and drop it on false. The minimum is 4 for a ring (a triangle plus its repeated first
// point) and 2 for a border line.
bool ReadLine(const QJsonValue& value, std::vector<GeoPoint>& points, std::size_t minimum)
{
    QJsonArray array = value.toArray();
    for (const QJsonValue& p : array) {
        GeoPoint point;
        if (!ReadPoint(p, point))
            return false;
        points.push_back(point);
    }
    return points.size() >= minimum;
}

// Needs at least one point, because front and back of an empty vector are undefined;
// ReadMultiPolygon therefore calls ReadLine with its minimum of 4 first. The comparison is exact,
// without a tolerance.
bool IsClosed(const GeoRing& ring)
{
    return ring.front().longitude == ring.back().longitude && ring.front().latitude == ring.back().latitude;
}

bool ReadMultiPolygon(const QJsonObject& geometry, std::vector<GeoPolygon>& polygons)
{
    if (geometry["type"].toString() != "MultiPolygon")
        return false;
    for (const QJsonValue& polygonValue : geometry["coordinates"].toArray()) {
        GeoPolygon polygon;
        for (const QJsonValue& ringValue : polygonValue.toArray()) {
            GeoRing ring;
            if (!ReadLine(ringValue, ring, 4) || !IsClosed(ring))
                return false;
            polygon.push_back(std::move(ring));
        }
        if (polygon.empty())
            return false;
        polygons.push_back(std::move(polygon));
    }
    return !polygons.empty();
}

// The features of a feature collection, each handed over with its properties and geometry.
template <class Read> bool ReadFeatures(const std::string& path, std::string& error, Read&& read)
{
    QJsonObject root;
    if (!ReadJson(path, root, error))
        return false;
    QJsonArray features = root["features"].toArray();
    for (qsizetype i = 0; i < features.size(); ++i) {
        // An entry that is not an object becomes an empty one here, so the reader misses its
        // required members and refuses it. The index in the message counts from 0.
        QJsonObject feature = features[i].toObject();
        if (!read(feature["properties"].toObject(), feature["geometry"].toObject())) {
            error = path + ": feature " + std::to_string(i) + " is malformed";
            return false;
        }
    }
    // A missing "features" member also reads as an empty array and ends here.
    if (features.isEmpty()) {
        error = path + ": no features";
        return false;
    }
    return true;
}

// The whole text must be the number: from_chars skips no leading space, and for "12x" it stops at
// the x, so ptr differs from end. With an integer T, "1.5" fails the same way, and a number too
// large for T sets ec.
template <class T> bool ParseNumber(const std::string& text, T& value)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

bool ReadCity(const std::vector<std::string>& fields, SampleCity& city)
{
    if (fields.size() != 6 || fields[0].empty())
        return false;
    city.name = fields[0];
    city.country = fields[1];
    city.capital = fields[5] == "1";
    // from_chars takes "nan" and "inf" for a double, but the range comparisons are false for both,
    // so they are refused without a separate test.
    return ParseNumber(fields[2], city.position.longitude) && ParseNumber(fields[3], city.position.latitude)
        && std::abs(city.position.longitude) <= 180 && std::abs(city.position.latitude) <= 90
        && ParseNumber(fields[4], city.population) && city.population >= 0
        && (city.capital || fields[5] == "0");
}

bool ReadCities(const std::string& path, std::vector<SampleCity>& cities, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be opened";
        return false;
    }
    std::string line;
    std::vector<std::string> fields;
    // Names and order must both match, because ReadCity picks its fields by position.
    if (!std::getline(in, line) || !SplitCsvLine(line, fields)
        || fields
            != std::vector<std::string> {
                "name", "country", "longitude", "latitude", "population", "capital"}) {
        error = path + ": the header line is not the expected one";
        return false;
    }
    for (int number = 2; std::getline(in, line); ++number) {
        SampleCity city;
        if (!SplitCsvLine(line, fields) || !ReadCity(fields, city)) {
            error = path + ": line " + std::to_string(number) + " is malformed";
            return false;
        }
        cities.push_back(std::move(city));
    }
    return true;
}

} // namespace

// Walks the line once, with quoted telling whether a comma separates or is text. For example,
// a,"b,""c""" gives the two fields a and b,"c". An empty line gives one empty field, and a quoted
// field cannot run on into the next line.
bool SplitCsvLine(const std::string& line, std::vector<std::string>& fields)
{
    fields.assign(1, {});
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c != '\r') {
            // Dropping carriage returns outside quotes lets lines ending in CR LF compare equal to
            // the expected text.
            fields.back() += c;
        }
    }
    return !quoted;
}

bool ReadSampleData(const std::string& folder, SampleData& data, std::string& error)
{
    // Clears results of an earlier call; after a failure, data may hold the records read up to
    // that point.
    data = {};
    bool countries
        = ReadFeatures(folder + "/countries.geojson", error, [&](const QJsonObject& p, const QJsonObject& g) {
              SampleCountry country;
              country.name = p["name"].toString().toStdString();
              country.isoN3 = p["iso_n3"].toString().toStdString();
              // Any area beyond the Earth's is malformed (and would not convert).
              const double area = p["area_km2"].toDouble(-1);
              // A missing or non-numeric area arrives as -1 and is refused below. Fractions are
              // cut off, so 0.44 is stored as 0 and accepted.
              country.areaKm2 = area >= 0 && area <= kEarthSurfaceKm2 ? static_cast<std::int64_t>(area) : -1;
              country.neighbours = p["neighbours"].toInt(-1);
              if (country.name.empty() || country.areaKm2 < 0 || country.neighbours < 0
                  || !ReadMultiPolygon(g, country.polygons))
                  return false;
              data.countries.push_back(std::move(country));
              return true;
          });
    if (!countries)
        return false;
    bool borders
        = ReadFeatures(folder + "/borders.geojson", error, [&](const QJsonObject& p, const QJsonObject& g) {
              SampleBorder border;
              border.left = p["left"].toString().toStdString();
              border.right = p["right"].toString().toStdString();
              if (g["type"].toString() != "LineString" || !ReadLine(g["coordinates"], border.points, 2))
                  return false;
              data.borders.push_back(std::move(border));
              return true;
          });
    return borders && ReadCities(folder + "/cities.csv", data.cities, error);
}
