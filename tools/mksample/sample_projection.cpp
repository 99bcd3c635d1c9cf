/*
 * Turns the sample's longitudes and latitudes into map coordinates and works out the area the map
 * covers. The settings come first, from a coordinate system looked up in a dictionary folder.
 * ProjectSample builds one projection from them and sends countries, borders and cities through a
 * single Projector, which gathers the bounds as it converts. Those bounds then go to
 * SetSampleArea, which can also be called alone with another extent. The projected items point
 * back into the SampleData, so that data must outlive the result and must not be moved.
 */
#include "tools/mksample/sample_projection.h"

#include "coordsys/coordinate_system.h"
#include "coordsys/dictionary_file.h"
#include "coordsys/map_projection.h"

#include <algorithm>
#include <limits>

namespace {

constexpr double kEdgeNudge = 1e-9; // degrees: a tenth of a millimetre

// One instance serves a whole run, so its bounds span all converted positions and its failures add
// up in out's droppedPoints.
class Projector {
public:
    Projector(const CMapProjection& projection, ProjectedSample& out)
        : projection_(projection)
        , out_(out)
    {
    }

    // The bounds grow here, point by point, so points of a ring or line that is discarded later
    // still count towards the area.
    bool Project(const GeoPoint& p, MapPoint& m)
    {
        // The projection takes longitudes in (-180, 180]: the western edge of shapes cut at the
        // antimeridian would land on the eastern one.
        double longitude = p.longitude <= -180 ? -180 + kEdgeNudge : p.longitude;
        // A longitude of -180 goes in as -179.999999999 and stays on the western side; 180 goes in
        // unchanged.
        if (projection_.Forward(p.latitude, longitude, m.x, m.y) != 0) {
            ++out_.droppedPoints;
            return false;
        }
        minimum_ = {std::min(minimum_.x, m.x), std::min(minimum_.y, m.y)};
        maximum_ = {std::max(maximum_.x, m.x), std::max(maximum_.y, m.y)};
        return true;
    }

    // A point that fails is skipped and its neighbours become adjacent, so the result can be
    // shorter than the input, or empty.
    std::vector<MapPoint> ProjectLine(const std::vector<GeoPoint>& line)
    {
        std::vector<MapPoint> points;
        for (const GeoPoint& p : line) {
            MapPoint m;
            if (Project(p, m))
                points.push_back(m);
        }
        return points;
    }

    bool Empty() const { return minimum_.x > maximum_.x; }
    MapPoint Minimum() const { return minimum_; }
    MapPoint Maximum() const { return maximum_; }

private:
    const CMapProjection& projection_;
    ProjectedSample& out_;
    // The bounds start inside out, so the first converted point replaces both, and Empty() holds
    // until then.
    MapPoint minimum_ {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    MapPoint maximum_ {std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
};

// Losing its first or last point can open a ring that was closed in the data; repeating the first
// remaining point closes it again.
void CloseRing(MapRing& ring)
{
    if (ring.size() > 1 && (ring.front().x != ring.back().x || ring.front().y != ring.back().y))
        ring.push_back(ring.front());
}

} // namespace

bool SampleProjectionSettings(const std::string& dictionaryFolder, CProjectionSettings& settings,
    std::string& error, const std::string& key)
{
    // The lookup below searches this folder, so it has to be set first.
    SetDictionaryDirectory(dictionaryFolder.c_str());
    std::unique_ptr<CoordinateSystem> system = CreateCoordinateSystem(key.c_str());
    if (!system) {
        error = "the coordinate system " + key + " is not in the dictionaries of " + dictionaryFolder;
        return false;
    }
    settings = CProjectionSettings();
    settings.SetFromCoordinateSystem(*system);
    return true;
}

bool ProjectSample(
    const SampleData& data, const CProjectionSettings& settings, ProjectedSample& out, std::string& error)
{
    // Clears the counter too, so it must come before the Projector starts counting into out.
    out = {};
    int result = 0;
    const CMapProjection projection(settings, result);
    if (result != 0) {
        error = "the projection settings cannot be used (" + std::to_string(result) + ")";
        return false;
    }
    Projector projector(projection, out);
    for (const SampleCountry& country : data.countries) {
        ProjectedCountry projected {&country, {}};
        for (const GeoPolygon& polygon : country.polygons) {
            std::vector<MapRing> rings;
            for (const GeoRing& ring : polygon) {
                MapRing points = projector.ProjectLine(ring);
                CloseRing(points);
                // The closing point counts: a triangle A B C A has four and stays, while A B A has
                // three and encloses nothing.
                if (points.size() >= 4)
                    rings.push_back(std::move(points));
                else if (rings.empty())
                    break; // without its outer ring the polygon's holes mean nothing
            }
            if (!rings.empty())
                projected.polygons.push_back(std::move(rings));
        }
        if (!projected.polygons.empty())
            out.countries.push_back(std::move(projected));
    }
    for (const SampleBorder& border : data.borders) {
        ProjectedBorder projected {&border, projector.ProjectLine(border.points)};
        if (projected.points.size() >= 2)
            out.borders.push_back(std::move(projected));
    }
    for (const SampleCity& city : data.cities) {
        ProjectedCity projected {&city, {}};
        if (projector.Project(city.position, projected.position))
            out.cities.push_back(projected);
    }
    if (projector.Empty()) {
        error = "no position of the sample data could be projected";
        return false;
    }
    const MapPoint low = projector.Minimum(), high = projector.Maximum();
    // A single converted position gives equal corners, which SetSampleArea refuses.
    return SetSampleArea(settings, {low.x, low.y, high.x, high.y}, out.area, error);
}

bool SetSampleArea(const CProjectionSettings& settings, const std::array<double, 4>& extent,
    SampleMapArea& area, std::string& error)
{
    // Written as a negated test so that a NaN in the extent is refused as well.
    if (!(extent[2] > extent[0] && extent[3] > extent[1])) {
        error = "the map area has no size";
        return false;
    }
    int result = 0;
    const CMapProjection projection(settings, result);
    area.extent = extent;
    area.width = extent[2] - extent[0];
    area.height = extent[3] - extent[1];
    // The result is tested first, so Inverse is not called on an unusable projection. For the
    // extent 0, 0, 10, 4 the point converted back is (5, 2). Extent, width and height are already
    // stored if this fails.
    if (result != 0
        || projection.Inverse((extent[0] + extent[2]) / 2, (extent[1] + extent[3]) / 2, area.centreLatitude,
               area.centreLongitude)
            != 0) {
        error = "the centre of the sample map cannot be converted back to longitude and latitude";
        return false;
    }
    return true;
}
