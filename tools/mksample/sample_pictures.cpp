/*
 * Draws each layer of the built map into a CGM file and remembers where it lies. WritePictures
 * fills a layer with features made from the projected sample, encodes them over the map's extent,
 * empties the layer again and records the file in pictures_; FetchAttachment answers from that
 * record. BuildSampleMap must have run first, since the layers, the city symbols and the header's
 * projection settings come from it. The replies hold paths, not bytes, so the folder has to
 * outlive their use.
 */
#include "tools/mksample/sample_pictures.h"

#include "coordsys/map_projection.h"
#include "graphics/cgm/cgm_memory_writer.h"
#include "graphics/polygon_set_primitive.h"
#include "graphics/polyline_primitive.h"
#include "graphics/symbol_definition.h"
#include "graphics/text_attributes.h"
#include "mapmodel/label_text.h"
#include "mapmodel/labelled_symbol_instance.h"
#include "mapmodel/layers/layer_symbol_library.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_feature.h"

#include <fstream>

namespace {

constexpr int kStatusOk = 200;
// Picture-symbol scale and text heights in map units (metres of the Miller plane).
constexpr float kCitySymbolScale = 120000.0f;
constexpr float kCapitalHeight = 250000.0f;
constexpr float kOceanHeight = 600000.0f;

// A text to place and its position, longitude before latitude as in GeoPoint.
struct Ocean {
    const char* name;
    GeoPoint position;
};

constexpr Ocean kOceans[] = {
    {"Pacific Ocean", {-150, 5}},
    {"Atlantic Ocean", {-35, 25}},
    {"Indian Ocean", {75, -25}},
    {"Southern Ocean", {20, -60}},
    {"Arctic Ocean", {0, 84}},
};

// Narrows to float, which has 24 bits of precision: beyond 16,777,216 map units neighbouring
// values are 2 apart, so points near the edge of a world map in metres are rounded to about a
// metre.
FloatPoint ToWorld(const MapPoint& p)
{
    return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

// The value is the text of the column that the layer's classification reads: neighbours, left,
// population or capital. A change of the classified column in sample_map.cpp needs the matching
// change in the caller here.
std::unique_ptr<CMapFeature> Feature(CMapLayer& layer, const std::string& name, const std::string& value)
{
    std::unique_ptr<CMapFeature> feature = layer.CreateFeature(name, std::nullopt);
    feature->SetKey(name);
    feature->SetValue(value);
    return feature;
}

RefPtr<CTextAttributes> TextAttributes(float height)
{
    auto attributes = MakeRef<CTextAttributes>();
    attributes->SetFaceName("DejaVu Sans");
    attributes->SetHeight(height);
    // 50 is black in the shared colour table, the same code as kLabelColour in sample_map.cpp.
    attributes->SetColorIndex(50);
    attributes->SetHorizontalAlignment(1);
    attributes->SetVerticalAlignment(2);
    return attributes;
}

// Flattens all polygons of a country into one point list, with a count per ring to cut it up
// again. An island of 5 points beside a polygon with an outer ring of 6 and a hole of 4 gives 15
// points and the counts 5, 6 and 4 in reading order. The counts must add up to the number of
// points.
void AddCountries(CMapLayer& layer, const ProjectedSample& sample)
{
    for (const ProjectedCountry& country : sample.countries) {
        std::vector<FloatPoint> points;
        std::vector<int> counts;
        for (const auto& polygon : country.polygons)
            for (const MapRing& ring : polygon) {
                for (const MapPoint& p : ring)
                    points.push_back(ToWorld(p));
                counts.push_back(static_cast<int>(ring.size()));
            }
        auto feature = Feature(layer, country.source->name, std::to_string(country.source->neighbours));
        feature->AddChild(std::make_unique<CPolygonSetPrimitive>(points, counts));
        layer.Append(std::move(feature));
    }
}

void AddBorders(CMapLayer& layer, const ProjectedSample& sample)
{
    for (const ProjectedBorder& border : sample.borders) {
        std::vector<FloatPoint> points;
        for (const MapPoint& p : border.points)
            points.push_back(ToWorld(p));
        // The key joins both sides of the border, while the value is the left one alone, matching
        // the "left" column of the borders' classification.
        auto feature
            = Feature(layer, border.source->left + " / " + border.source->right, border.source->left);
        feature->AddChild(std::make_unique<CPolylinePrimitive>(points));
        layer.Append(std::move(feature));
    }
}

// Follows the class limits of kCityClasses, low bound included: 999,999 is a Town, 1,000,000 a
// City and 5,000,000 a Metropolis.
const char* CityPicture(std::int64_t population)
{
    return population >= 5000000 ? "Metropolis" : population >= 1000000 ? "City" : "Town";
}

void AddCities(CMapLayer& layer, const ProjectedSample& sample)
{
    CLayerSymbolLibrary* library = layer.GetSymbolLibrary();
    for (const ProjectedCity& city : sample.cities) {
        // The name leads to a symbol that AddCitySymbols put into this same layer's library.
        CSymbolDefinition* symbol = library->Find(CityPicture(city.source->population));
        auto feature = Feature(layer, city.source->name, std::to_string(city.source->population));
        feature->AddChild(std::make_unique<CLabelledSymbolInstance>(
            symbol, ToWorld(city.position), kCitySymbolScale, city.source->name));
        layer.Append(std::move(feature));
    }
}

void AddCapitals(CMapLayer& layer, const ProjectedSample& sample)
{
    // One attributes object is shared by all the marks, so changing it through one of them would
    // change the others.
    auto attributes = TextAttributes(kCapitalHeight);
    for (const ProjectedCity& city : sample.cities) {
        if (!city.source->capital)
            continue;
        auto feature = Feature(layer, city.source->name, "1");
        // The mark is a bullet character, drawn as text at the city's position.
        auto mark = std::make_unique<CLabelText>("\u2022", ToWorld(city.position));
        mark->SetTextAttributes(attributes);
        feature->AddChild(std::move(mark));
        layer.Append(std::move(feature));
    }
}

void AddOceans(CMapLayer& layer, const CProjectionSettings& settings)
{
    int result = 0;
    const CMapProjection projection(settings, result);
    // Without a usable projection the layer stays empty and its picture is still written; likewise
    // an ocean that cannot be projected is left out below.
    if (result != 0)
        return;
    auto attributes = TextAttributes(kOceanHeight);
    for (const Ocean& ocean : kOceans) {
        MapPoint p;
        // Forward takes latitude before longitude, the reverse of the order in GeoPoint.
        if (projection.Forward(ocean.position.latitude, ocean.position.longitude, p.x, p.y) != 0)
            continue;
        auto feature = Feature(layer, ocean.name, ocean.name);
        auto text = std::make_unique<CLabelText>(ocean.name, ToWorld(p));
        text->SetTextAttributes(attributes);
        feature->AddChild(std::move(text));
        layer.Append(std::move(feature));
    }
}

// The layer's features as a layer picture over the extent.
std::vector<std::uint8_t> EncodePicture(CMapLayer& layer, const FloatRect& extent, std::string& error)
{
    // Declared ahead of the writer, which keeps reporting through its address, so that it is
    // destroyed after the writer.
    int code = 0;
    CCgmMemoryWriter writer(&code);
    layer.WritePicture(writer, extent);
    // Both the writer's code and its sink are asked. An empty result is how the caller learns of a
    // failure.
    if (code != 0 || writer.GetSinkError() != 0) {
        error = "the picture of layer " + layer.GetSettings().name + " cannot be written";
        return {};
    }
    return writer.Bytes();
}

} // namespace

// Handles the layers one at a time and stops at the first failure, keeping the records of those
// already done. A layer with a name not listed here gets a picture without added features.
bool SampleMapData::WritePictures(
    const ProjectedSample& sample, const std::string& folder, std::string& error)
{
    const std::array<double, 4>& e = sample.area.extent;
    const FloatRect extent {float(e[0]), float(e[1]), float(e[2]), float(e[3])};
    for (CMapLayer* layer : GetLayers()) {
        const std::string& name = layer->GetSettings().name;
        if (name == "Countries")
            AddCountries(*layer, sample);
        else if (name == "Borders")
            AddBorders(*layer, sample);
        else if (name == "Cities")
            AddCities(*layer, sample);
        else if (name == "Capitals")
            AddCapitals(*layer, sample);
        else if (name == "Oceans")
            AddOceans(*layer, GetHeader()->settings);
        std::vector<std::uint8_t> bytes = EncodePicture(*layer, extent, error);
        // The features are needed only for the encoding. Clearing them before the check leaves the
        // layer empty after a failure too.
        layer->DeleteAll();
        if (bytes.empty())
            return false;
        std::string file = folder + "/" + name + ".cgm";
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Writes are buffered, so an error such as a full disk may show only on flush; the file
        // must also be complete before its path is recorded.
        if (!out.flush()) {
            error = file + ": cannot be written";
            return false;
        }
        pictures_[layer] = {kStatusOk, file, 0, bytes.size()};
    }
    return true;
}

// Looks up by the layer's address, so it has to be the same object that WritePictures saw. A layer
// without a picture gets a default reply.
AttachmentReply SampleMapData::FetchAttachment(CMapLayer& layer)
{
    auto found = pictures_.find(&layer);
    return found == pictures_.end() ? AttachmentReply {} : found->second;
}
