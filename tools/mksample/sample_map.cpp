#include "tools/mksample/sample_map.h"

#include "graphics/edge_attributes.h"
#include "graphics/ellipse_primitive.h"
#include "graphics/fill_attributes.h"
#include "graphics/symbol_definition.h"
#include "mapmodel/area_classification.h"
#include "mapmodel/area_style.h"
#include "mapmodel/command_entry.h"
#include "mapmodel/label_style.h"
#include "mapmodel/layer_factory.h"
#include "mapmodel/layer_symbol_library.h"
#include "mapmodel/line_classification.h"
#include "mapmodel/line_style.h"
#include "mapmodel/map_layer.h"
#include "mapmodel/picture_symbol_classification.h"
#include "mapmodel/picture_symbol_style.h"
#include "mapmodel/symbol_classification.h"
#include "mapmodel/symbol_style.h"

#include <string>

namespace {

// Colour codes of the shared colour table (48 is the first selectable colour).
constexpr int kSea = 60;
constexpr int kLabelColour = 49;
constexpr double kAllScales = 1e12;
// Above this scale denominator countries are shown by their number of neighbours.
constexpr double kRangeScaleLimit = 6e7;
constexpr const char* kLabelFont = "DejaVu Sans";

struct AreaClass {
    const char* low;
    const char* high;
    const char* label;
    int colour;
};

// Countries by their area in km2.
constexpr AreaClass kAreaClasses[] = {
    {"0", "49999", "under 50 000 km²", 52},
    {"50000", "299999", "50 000 to 300 000 km²", 53},
    {"300000", "999999", "300 000 to 1 million km²", 54},
    {"1000000", "4999999", "1 to 5 million km²", 55},
    {"5000000", "99999999", "over 5 million km²", 56},
};

struct CityClass {
    const char* low;
    const char* high;
    const char* label;
    const char* picture;
    float size;
};

constexpr CityClass kCityClasses[] = {
    {"0", "999999", "under 1 million", "Town", 0.6f},
    {"1000000", "4999999", "1 to 5 million", "City", 0.9f},
    {"5000000", "999999999", "over 5 million", "Metropolis", 1.3f},
};

CMapLayer& AddLayer(CMapData& map, int kind, const std::string& name, double order, const std::string& table)
{
    std::unique_ptr<CMapLayer> layer = CreateLayerOfKind(&map, kind, order);
    LayerSettings settings = layer->GetSettings();
    settings.name = name;
    settings.pictureStored = 1;
    layer->ApplyDisplaySettings(settings);
    LayerDataLink link = layer->GetDataLink();
    link.dataSourceName = "sample";
    link.tableName = table;
    link.keyColumn = "name";
    link.keyColumnType = 12; // text
    layer->SetDataLink(link);
    CMapLayer& added = *layer;
    map.InsertLayer(std::move(layer));
    return added;
}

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

template <class Style, class Classification>
Style& AddItem(Classification& c, const std::string& low, const std::string& high, const std::string& label)
{
    std::unique_ptr<CClassItem> item = c.CreateItem();
    item->SetLowValue(low);
    item->SetHighValue(high);
    item->SetLabel(label);
    Style& style = dynamic_cast<Style&>(*item);
    c.InsertItemAt(c.GetItemCount(), std::move(item));
    return style;
}

void SetLabels(CClassification& c, float size)
{
    c.SetLabelingOn(1);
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
    style.SetEdgeColor(51);
    style.SetEdgeWidth(1);
}

void ClassifyCountries(CMapLayer& layer)
{
    CClassificationList list;
    auto ranges = NewClassification<CAreaClassification>(0, kRangeScaleLimit, 1, "countries", "area_km2", 4);
    FillArea(AddItem<CAreaStyle>(*ranges, "", "", "other"), 50);
    for (const AreaClass& c : kAreaClasses)
        FillArea(AddItem<CAreaStyle>(*ranges, c.low, c.high, c.label), c.colour);
    SetLabels(*ranges, 10);
    list.InsertSorted(std::move(ranges));

    auto neighbours = NewClassification<CAreaClassification>(
        kRangeScaleLimit, kAllScales, 2, "countries", "neighbours", 4);
    FillArea(AddItem<CAreaStyle>(*neighbours, "", "", "more neighbours"), 50);
    for (int n = 0; n <= 6; ++n)
        FillArea(AddItem<CAreaStyle>(*neighbours, std::to_string(n), "",
                     std::to_string(n) + (n == 1 ? " neighbour" : " neighbours")),
            52 + n);
    list.InsertSorted(std::move(neighbours));
    layer.SetClassifications(list);
}

void ClassifyBorders(CMapLayer& layer)
{
    CClassificationList list;
    auto c = NewClassification<CLineClassification>(0, kAllScales, 0, "borders", "left", 12);
    CLineStyle& style = AddItem<CLineStyle>(*c, "", "", "border");
    style.SetColorIndex(57);
    style.SetWidth(1);
    style.SetLineType(2);
    list.InsertSorted(std::move(c));
    layer.SetClassifications(list);
}

void AddCitySymbols(CMapLayer& layer)
{
    CLayerSymbolLibrary* library = layer.GetSymbolLibrary();
    for (const CityClass& c : kCityClasses) {
        auto dot = std::make_unique<CEllipsePrimitive>(FloatRect {0.1f, 0.1f, 0.9f, 0.9f});
        dot->SetEdgeAttributes(MakeRef<CEdgeAttributes>(0, 51, 1, kWidthLength, 1));
        dot->SetFillAttributes(MakeRef<CFillAttributes>(kInteriorSolid, 58, 1, 0, 0, 0));
        auto symbol = std::make_unique<CSymbolDefinition>(c.picture, library);
        symbol->AddChild(std::move(dot));
        library->Add(symbol.release());
    }
}

void ClassifyCities(CMapLayer& layer)
{
    AddCitySymbols(layer);
    CClassificationList list;
    auto c = NewClassification<CPictureSymbolClassification>(0, kAllScales, 1, "cities", "population", 4);
    AddItem<CPictureSymbolStyle>(*c, "", "", "other").SetPictureName("Town");
    for (const CityClass& city : kCityClasses) {
        CPictureSymbolStyle& style = AddItem<CPictureSymbolStyle>(*c, city.low, city.high, city.label);
        style.SetPictureName(city.picture);
        style.SetSize(city.size);
        style.SetFillColor(58);
    }
    SetLabels(*c, 8);
    list.InsertSorted(std::move(c));
    layer.SetClassifications(list);
}

void ClassifyCapitals(CMapLayer& layer)
{
    CClassificationList list;
    auto c = NewClassification<CSymbolClassification>(0, kAllScales, 0, "cities", "capital", 4);
    CSymbolStyle& style = AddItem<CSymbolStyle>(*c, "", "", "capital");
    style.SetFontName(kLabelFont);
    style.SetSize(3);
    style.SetColorIndex(49);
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
    map.SetCommandEntries({&group, &whole, &find, &end});

    CLinkDefinition link;
    link.SetName("Country facts");
    link.SetTargetAddress("https://facts.example.org/country?name=");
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
