/*
 * Fills a map with its header, five layers, the classifications that style four of them, and a few
 * command, link and access records. BuildSampleMap sets the header and then passes each layer from
 * AddLayer to its Classify function, which builds classifications with NewClassification and
 * AddItem and hands them to the layer as a list. No features are made here:
 * SampleMapData::WritePictures adds them later, finding the layers by the names given here and the
 * city symbols by the names in kCityClasses. Those names, and the columns being classified, have
 * to stay in step with that code.
 */
#include "tools/mksample/sample_map.h"

#include "graphics/edge_attributes.h"
#include "graphics/ellipse_primitive.h"
#include "graphics/fill_attributes.h"
#include "graphics/symbol_definition.h"
#include "mapmodel/area_classification.h"
#include "mapmodel/area_style.h"
#include "mapmodel/command_entry.h"
#include "mapmodel/label_style.h"
#include "mapmodel/layers/layer_factory.h"
#include "mapmodel/layers/layer_symbol_library.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/line_classification.h"
#include "mapmodel/line_style.h"
#include "mapmodel/picture_symbol_classification.h"
#include "mapmodel/picture_symbol_style.h"
#include "mapmodel/symbol_classification.h"
#include "mapmodel/symbol_style.h"

#include <string>

namespace {

// Colour codes of the shared colour table: 50 is black, and from 51 on the colour cube of six
// levels per primary, code 50 + 36 r + 6 g + b for red levels r < 5.
constexpr int kSea = 187; // light blue
constexpr int kLabelColour = 50;
// 50 + 36 * 1 + 6 * 1 + 1: the same level for all three primaries, hence a grey.
constexpr int kOutline = 93; // dark grey
constexpr int kOther = 179; // grey
// 50 + 36 * 4 + 6 * 1 + 1: red level 4 with green and blue at 1.
constexpr int kBorder = 201; // brown-red
constexpr int kCityFill = 230; // red
// Upper scale limit for whatever should show at every practical scale; the lower limit that goes
// with it is 0.
constexpr double kAllScales = 1e12;
// Above this scale denominator countries are shown by their number of neighbours.
constexpr double kRangeScaleLimit = 6e7;
constexpr const char* kLabelFont = "DejaVu Sans";

// One class of a range classification. The bounds are text because class items take their low and
// high values as strings.
struct AreaClass {
    const char* low;
    const char* high;
    const char* label;
    int colour;
};

// Countries by their number of neighbours: ranges (low included, high not) at world scales,
// single values closer in.
constexpr AreaClass kNeighbourRanges[] = {
    {"0", "1", "no land neighbour", 228},
    {"1", "3", "1 or 2 neighbours", 184},
    {"3", "5", "3 or 4 neighbours", 220},
    {"5", "8", "5 to 7 neighbours", 256},
    {"8", "100", "8 or more neighbours", 249},
};
// Indexed by the number of neighbours, 0 to 6, so its length must match the loop in
// ClassifyCountries. Counts 1 and 2 take 184 and its next code 185 where the ranges use 184 for
// both; 3 and 4 do the same with 220 and 221.
constexpr int kSingleValueColours[] = {228, 184, 185, 220, 221, 256, 249};

// A population class. The picture is the name under which AddCitySymbols stores the symbol and by
// which the style refers to it.
struct CityClass {
    const char* low;
    const char* high;
    const char* label;
    const char* picture;
    float size;
};

// The limits 1000000 and 5000000 and the three picture names are repeated in CityPicture in
// sample_pictures.cpp. Change both together, or a city is drawn with a symbol of another class
// than its legend entry.
constexpr CityClass kCityClasses[] = {
    {"0", "1000000", "under 1 million", "Town", 0.0015f},
    {"1000000", "5000000", "1 to 5 million", "City", 0.0025f},
    {"5000000", "1000000000", "over 5 million", "Metropolis", 0.0035f},
};

// Creates a layer, sets its name and data link, and hands it to the map. Settings and link are
// each fetched, changed and put back, so that values not mentioned here keep what the factory gave
// them. The key column is the one whose text the features carry as their key.
CMapLayer& AddLayer(CMapData& map, int kind, const std::string& name, double order, const std::string& table)
{
    std::unique_ptr<CMapLayer> layer = CreateLayerOfKind(&map, kind, order);
    LayerSettings settings = layer->GetSettings();
    settings.name = name;
    settings.pictureStored = 1;
    layer->ApplyDisplaySettings(settings);
    // The server object of the layer's table, linked to the table's rows by name.
    LayerDataLink link = layer->GetDataLink();
    if (link.linkType == kObjectLink) {
        link.objectName = table;
        link.withTable = 1;
    }
    link.dataSourceName = "sample";
    link.tableName = table;
    link.keyColumn = "name";
    link.keyColumnType = 12; // text
    layer->SetDataLink(link);
    // Taken before the move, after which the local pointer no longer leads to the layer. The
    // returned reference relies on the map keeping the layer.
    CMapLayer& added = *layer;
    map.InsertLayer(std::move(layer));
    return added;
}

// In the calls below, kind 1 goes with low and high bounds, 2 with single values and 0 with one
// item for everything. The value type is 12 for a text column and 4 for the numeric ones.
template <class Classification>
std::unique_ptr<Classification> NewClassification(double minimum, double maximum, int kind,
    const std::string& table, const std::string& column, int valueType)
{
    auto c = std::make_unique<Classification>();
    c->SetScaleRange(minimum, maximum);
    c->SetKind(kind);
    c->SetDataSourceName("sample");
    c->SetTableName(table);
    c->SetKeyColumnName("name");
    c->SetValueColumnName(column);
    c->SetValueColumnType(valueType);
    return c;
}

// Appends an item, so the order of calls is the order of the classes. Style has to be the item
// type that this classification creates.
template <class Style, class Classification>
Style& AddItem(Classification& c, const std::string& low, const std::string& high, const std::string& label)
{
    std::unique_ptr<CClassItem> item = c.CreateItem();
    item->SetLowValue(low);
    item->SetHighValue(high);
    item->SetLabel(label);
    // The cast to a reference throws std::bad_cast on a mismatch, and it comes before the
    // insertion so that the classification is then left unchanged.
    Style& style = dynamic_cast<Style&>(*item);
    c.InsertItemAt(c.GetItemCount(), std::move(item));
    return style;
}

void SetLabels(CClassification& c, float size)
{
    c.SetLabelingOn(1);
    // A classification may have no label style; then labelling is merely switched on.
    if (CLabelStyle* style = c.GetLabelStyle()) {
        style->SetFontName(kLabelFont);
        style->SetSize(size);
        style->SetColorIndex(kLabelColour);
        style->SetScaleRange(0, kAllScales);
    }
}

void FillArea(CAreaStyle& style, int colour)
{
    style.SetInteriorStyle(1);
    style.SetFillColor(colour);
    style.SetEdgeVisible(1);
    style.SetEdgeColor(kOutline);
    style.SetEdgeWidth(1);
}

// Builds two classifications of the same column whose scale ranges meet at kRangeScaleLimit:
// ranges from there up, single values below. Each begins with an item without bounds for values
// outside the other classes. A country with 4 neighbours is thus in "3 or 4 neighbours" at world
// scale and in "4 neighbours" closer in.
void ClassifyCountries(CMapLayer& layer)
{
    CClassificationList list;
    auto ranges = NewClassification<CAreaClassification>(
        kRangeScaleLimit, kAllScales, 1, "countries", "neighbours", 4);
    FillArea(AddItem<CAreaStyle>(*ranges, "", "", "other"), kOther);
    for (const AreaClass& c : kNeighbourRanges)
        FillArea(AddItem<CAreaStyle>(*ranges, c.low, c.high, c.label), c.colour);
    SetLabels(*ranges, 0.0025f);
    list.InsertSorted(std::move(ranges));

    auto single
        = NewClassification<CAreaClassification>(0, kRangeScaleLimit, 2, "countries", "neighbours", 4);
    // The loop below gives 0 to 6 their own items, which leaves 7 and up for this one; its label
    // must follow if the loop limit changes.
    FillArea(AddItem<CAreaStyle>(*single, "", "", "7 or more neighbours"), kOther);
    for (int n = 0; n <= 6; ++n)
        FillArea(AddItem<CAreaStyle>(*single, std::to_string(n), "",
                     std::to_string(n) + (n == 1 ? " neighbour" : " neighbours")),
            kSingleValueColours[n]);
    // Has to come before InsertSorted, since the pointer is moved away there.
    SetLabels(*single, 0.003f);
    list.InsertSorted(std::move(single));
    layer.SetClassifications(list);
}

void ClassifyBorders(CMapLayer& layer)
{
    CClassificationList list;
    auto c = NewClassification<CLineClassification>(0, kAllScales, 0, "borders", "left", 12);
    CLineStyle& style = AddItem<CLineStyle>(*c, "", "", "border");
    style.SetColorIndex(kBorder);
    style.SetWidth(1);
    style.SetLineType(2);
    list.InsertSorted(std::move(c));
    layer.SetClassifications(list);
}

// Puts one symbol per city class into the layer's library: a red dot with a margin of 0.1 on each
// side of the unit square. AddCities later looks these symbols up by name, so they must exist
// before the pictures are written.
void AddCitySymbols(CMapLayer& layer)
{
    CLayerSymbolLibrary* library = layer.GetSymbolLibrary();
    for (const CityClass& c : kCityClasses) {
        auto dot = std::make_unique<CEllipsePrimitive>(FloatRect {0.1f, 0.1f, 0.9f, 0.9f});
        dot->SetEdgeAttributes(MakeRef<CEdgeAttributes>(0, kLabelColour, 1, kWidthLength, 1));
        dot->SetFillAttributes(MakeRef<CFillAttributes>(kInteriorSolid, kCityFill, 1, 0, 0, 0));
        auto symbol = std::make_unique<CSymbolDefinition>(c.picture, library);
        symbol->AddChild(std::move(dot));
        // Add takes a raw pointer, and release gives up ownership to the library.
        library->Add(symbol.release());
    }
}

void ClassifyCities(CMapLayer& layer)
{
    AddCitySymbols(layer);
    CClassificationList list;
    auto c = NewClassification<CPictureSymbolClassification>(0, kAllScales, 1, "cities", "population", 4);
    // The item without bounds borrows the smallest symbol, so its name too must be one that
    // AddCitySymbols has added.
    AddItem<CPictureSymbolStyle>(*c, "", "", "other").SetPictureName("Town");
    for (const CityClass& city : kCityClasses) {
        CPictureSymbolStyle& style = AddItem<CPictureSymbolStyle>(*c, city.low, city.high, city.label);
        style.SetPictureName(city.picture);
        style.SetSize(city.size);
        style.SetFillColor(kCityFill);
    }
    SetLabels(*c, 0.0022f);
    list.InsertSorted(std::move(c));
    layer.SetClassifications(list);
}

// Shares the "cities" table with the picture symbols but reads its "capital" column, for which
// AddCapitals gives each feature the value "1".
void ClassifyCapitals(CMapLayer& layer)
{
    CClassificationList list;
    auto c = NewClassification<CSymbolClassification>(0, kAllScales, 0, "cities", "capital", 4);
    CSymbolStyle& style = AddItem<CSymbolStyle>(*c, "", "", "capital");
    style.SetFontName(kLabelFont);
    style.SetSize(0.004f);
    style.SetColorIndex(kLabelColour);
    list.InsertSorted(std::move(c));
    layer.SetClassifications(list);
}

void AddRecords(CMapData& map)
{
    CCommandEntry group, whole, find, end;
    group.SetType(CCommandEntry::kGroupStart);
    group.SetText("Views");
    whole.SetText("The whole world");
    whole.SetCommandCode(100);
    find.SetText("Find a country");
    find.SetCommandCode(206);
    find.SetArgument("Countries");
    end.SetType(CCommandEntry::kGroupEnd);
    // The order matters: the two commands stand between the group's start and its end.
    map.SetCommandEntries({&group, &whole, &find, &end});

    CLinkDefinition link;
    link.SetName("Country facts");
    link.SetTargetAddress("https://facts.example.org/country?name=");
    // Pairs a layer name with a column, so the first entries must match names passed to AddLayer
    // in BuildSampleMap.
    link.SetPairs({{"Countries", "name"}, {"Capitals", "country"}});
    map.SetLinkDefinitions({&link});

    CAccessEntry places, gazetteer;
    places.SetKind(CAccessEntry::kStandard);
    places.SetServiceNumber(1);
    places.SetServerAddress("https://places.example.org/search");
    gazetteer.SetKind(CAccessEntry::kNamed);
    gazetteer.SetServiceNumber(2);
    gazetteer.SetServerAddress("https://gazetteer.example.org");
    gazetteer.SetName("Gazetteer");
    gazetteer.SetMaxResults(50);
    gazetteer.SetFirstQueryText("name=");
    gazetteer.SetSecondQueryText("&country=");
    map.SetAccessEntries({&places, &gazetteer});
}

} // namespace

// Expects a map without layers, as AddLayer only ever adds. The header must hold the projection
// settings before the pictures are written, because the ocean names are projected with the
// settings read back from it. The layer names are what WritePictures branches on, and "Oceans" is
// left without a classification.
void BuildSampleMap(CMapData& map, const ProjectedSample& sample, const CProjectionSettings& settings)
{
    MapHeader header;
    header.title = "The world: countries, borders and cities";
    header.backgroundColor = kSea;
    header.centreLongitude = sample.area.centreLongitude;
    header.centreLatitude = sample.area.centreLatitude;
    header.width = sample.area.width;
    header.height = sample.area.height;
    header.settings = settings;
    map.SetHeader(header);

    ClassifyCountries(AddLayer(map, kAreaLayerKind, "Countries", 1, "countries"));
    ClassifyBorders(AddLayer(map, kLineLayerKind, "Borders", 2, "borders"));
    ClassifyCities(AddLayer(map, kPictureSymbolLayerKind, "Cities", 3, "cities"));
    ClassifyCapitals(AddLayer(map, kFontSymbolLayerKind, "Capitals", 4, "cities"));
    AddLayer(map, kTextLayerKind, "Oceans", 5, "oceans");
    AddRecords(map);
}
