/*
 * Checks how a map layer picks its classification, fetches and keeps its picture, and describes
 * itself in legends and requests. The fixture joins a layer to a fake map, view and host;
 * rendering makes the layer ask the map for a picture, and the map answers with a file written in
 * SetUp. The tests then compare the extents asked for, the loaded flag, the features and the
 * recorded drawing calls. View and settings are changed between renders to see when a new fetch is
 * due.
 */
#include "graphics/pick_region.h"
#include "graphics/recording_device.h"
#include "mapmodel/area_classification.h"
#include "mapmodel/layers/layer_factory.h"
#include "mapmodel/layers/layer_legend.h"
#include "mapmodel/map_feature.h"
#include "tests/main/test_support.h"
#include "tests/mapmodel/fake_services.h"
#include "tests/mapmodel/layer_test_support.h"

#include <gtest/gtest.h>

using namespace layertest;

namespace {

// Builds a classification for the scales from minimum to maximum, on the column valueColumn of the
// table parcels. Kind 0 stands for unclassified in these tests; the value column matters for
// reloading and the number of items for the legend's height.
std::unique_ptr<CClassification> Classification(
    double minimum, double maximum, int kind = 1, int items = 1, std::string valueColumn = "use")
{
    auto c = std::make_unique<CAreaClassification>();
    c->SetScaleRange(minimum, maximum);
    c->SetKind(kind);
    c->SetDataSourceName("gis");
    c->SetTableName("parcels");
    c->SetKeyColumnName("id");
    c->SetValueColumnName(valueColumn);
    for (int i = 0; i < items; ++i)
        c->InsertItemAt(i, c->CreateItem());
    return c;
}

class MapLayer : public ::testing::Test {
protected:
    // The reply names a file, so the picture has to be on disk before the first Render. A test
    // that wants another answer changes map.reply or rewrites the file.
    void SetUp() override
    {
        map.view = &view;
        layer = CreateLayerOfKind(&map, 7, 1.0);
        device.SetWorldRect({0, 0, 1000, 1000}, true);
        testsupport::WriteBytes(replyFile, picture);
        map.reply = {200, replyFile.string(), 0, picture.size()};
    }

    // Starts from the current settings so that the other ones survive. Mode 0 takes the first
    // classification, mode 1 goes by the view's scale and mode 2 by the width of the visible area.
    void SetMode(int mode)
    {
        LayerSettings settings = layer->GetSettings();
        settings.selectionMode = mode;
        layer->ApplyDisplaySettings(settings);
    }
    // Takes pointers because the elements of an initializer list are const and a unique_ptr could
    // not be moved out of them. The caller's pointers are empty afterwards, so tests reach the
    // classifications through the layer.
    void SetClassifications(std::initializer_list<std::unique_ptr<CClassification>*> classifications)
    {
        CClassificationList list;
        for (auto* c : classifications)
            list.InsertSorted(std::move(*c));
        layer->SetClassifications(list);
    }
    void SetVisible(float x0, float y0, float x1, float y1)
    {
        const float r[4] = {x0, y0, x1, y1};
        std::copy(r, r + 4, view.visible);
    }
    // Rendering also loads: when a picture is needed it is fetched first and then drawn, so the
    // tests look at map.fetchedExtents after this call.
    void Render() { layer->Render(device, &monitor, true); }

    fakes::FakeHost host;
    fakes::FakeMapView view;
    FakeLayerMap map;
    FakeMonitor monitor;
    CRecordingDevice device;
    testsupport::ScratchDir scratch;
    // Must stay below scratch, since members are initialised in the order of their declaration.
    std::filesystem::path replyFile = scratch / "reply.cgm";
    // One object with a diagonal across the full picture space, which makes one feature whose box
    // is a square with sides of 32767.
    Bytes picture = Picture({BeginObject("a"), Polyline({0, 0, 32767, 32767}), EndObject()});
    // Declared last and so destroyed first, while the map, view and host it works with still
    // exist.
    std::unique_ptr<CMapLayer> layer;
};

TEST_F(MapLayer, TheCurrentClassificationFollowsTheSelectionMode)
{
    auto small = Classification(0, 5000), large = Classification(5001, 1e6);
    // Handed over in the wrong order on purpose, to show that the list sorts them.
    SetClassifications({&large, &small});
    CClassification* first = layer->GetClassifications().GetAt(0);
    CClassification* second = layer->GetClassifications().GetAt(1);
    double minimum = 0, maximum = 0;
    first->GetScaleRange(minimum, maximum);
    EXPECT_EQ(minimum, 0); // sorted by the lower ends

    EXPECT_EQ(layer->GetCurrentClassification(), first);
    SetMode(1);
    view.scale = 5000; // both ends count
    EXPECT_EQ(layer->GetCurrentClassification(), first);
    view.scale = 20000;
    EXPECT_EQ(layer->GetCurrentClassification(), second);
    SetMode(2);
    // The scale is still 20000, which would choose the second classification; that the first is
    // chosen shows that mode 2 looks at the width alone.
    SetVisible(0, 0, 100, 100); // a visible width of 100
    EXPECT_EQ(layer->GetCurrentClassification(), first);
}

TEST_F(MapLayer, WithoutAClassificationForTheScaleALayerIsNeitherVisibleNorSelectable)
{
    auto c = Classification(0, 5000);
    SetClassifications({&c});
    SetMode(1);
    view.scale = 1e7;
    // The qualified call goes past the override to the layer's own flag, which is still on. The
    // layer is hidden only because 1e7 lies outside the range 0 to 5000.
    EXPECT_EQ(layer->CGraphicLayer::IsVisible(), 1);
    EXPECT_EQ(layer->IsVisible(), 0);
    EXPECT_EQ(layer->IsSelectable(), 0);
    EXPECT_FALSE(layer->CanShow());
    view.scale = 100;
    EXPECT_EQ(layer->IsVisible(), 1);
    EXPECT_TRUE(layer->CanShow());
}

TEST_F(MapLayer, HasClassificationForModeTestsWithoutChangingTheMode)
{
    auto c = Classification(0, 5000);
    SetClassifications({&c});
    view.scale = 1e7;
    EXPECT_FALSE(layer->HasClassificationForMode(false, 1));
    // Mode 0 accepts the classification even at scale 1e7, where mode 1 finds none.
    EXPECT_TRUE(layer->HasClassificationForMode(true, 0));
    EXPECT_FALSE(layer->HasClassificationForMode(true, 1));
    view.scale = 10;
    EXPECT_TRUE(layer->HasClassificationForMode(true, 1));
    // Asking about mode 1 must leave the layer's own mode at 0, or a mere question would change
    // what is drawn.
    EXPECT_EQ(layer->GetSettings().selectionMode, 0);
}

TEST_F(MapLayer, AFetchedPictureIsFetchedAgainOnlyWhenTheViewLeavesItsExtent)
{
    SetVisible(100, 100, 400, 300);
    Render();
    ASSERT_EQ(map.fetchedExtents.size(), 1u);
    EXPECT_EQ(map.fetchedExtents[0], (MapRect {100, 100, 400, 300}));
    EXPECT_EQ(layer->GetLoadedFlag(), 1);
    EXPECT_EQ(layer->GetCount(), 1);

    SetVisible(150, 120, 390, 290); // inside: drawn from memory
    // Drops the calls of the first render, so that the names below belong to the second one alone.
    device.Clear();
    Render();
    EXPECT_EQ(map.fetchedExtents.size(), 1u);
    EXPECT_EQ(device.Names(), (std::vector<std::string> {"DrawPolyline"}));

    SetVisible(300, 100, 600, 300); // beyond: fetched for the new area
    Render();
    ASSERT_EQ(map.fetchedExtents.size(), 2u);
    EXPECT_EQ(map.fetchedExtents[1], (MapRect {300, 100, 600, 300}));

    SetVisible(900, 900, 1200, 1200); // clipped to the map's extent first
    Render();
    // The map ends at 1000, so the view from 900 to 1200 asks only for 900 to 1000.
    EXPECT_EQ(map.fetchedExtents.back(), (MapRect {900, 900, 1000, 1000}));
}

TEST_F(MapLayer, APictureIsFittedToTheAreaItWasFetchedFor)
{
    SetVisible(100, 100, 500, 300); // twice as wide as high
    Render();
    FloatRect box {};
    CLayerChildIterator it(*layer);
    it.Next()->GetBoundingBox(box);
    // The picture's long side, 32767, spans the fetched width; its height is half of it.
    EXPECT_NEAR(box.x0, 100, 1e-3);
    EXPECT_NEAR(box.x1, 500, 1e-3);
    // Both axes share one scale, 400 / 32767, so the square diagonal rises 400 units from 100 to
    // 500, past the top of the fetched area at 300. Scaling each axis on its own would have ended
    // at 300 and distorted the picture.
    EXPECT_NEAR(box.y1, 100 + 32767 * 400.0 / 32767, 1e-2);
}

// The view does not meet the map's extent, so there is no area to ask for. The layer stays
// unloaded and tries again once the view comes back.
TEST_F(MapLayer, AVisibleAreaOutsideTheMapLoadsNothing)
{
    SetVisible(2000, 2000, 3000, 3000);
    Render();
    EXPECT_TRUE(map.fetchedExtents.empty());
    EXPECT_EQ(layer->GetLoadedFlag(), 0);
    EXPECT_TRUE(layer->NeedsReload());
}

TEST_F(MapLayer, ClassificationChangesReloadAFetchedPicture)
{
    auto c = Classification(0, 1e9, 1);
    SetClassifications({&c});
    Render();
    ASSERT_EQ(layer->GetLoadedFlag(), 1);
    EXPECT_EQ(layer->GetLoadState().recordedValueColumn, "use");
    EXPECT_FALSE(layer->NeedsReload());

    layer->GetClassifications().GetAt(0)->SetValueColumnName("USE"); // letter case does not count
    EXPECT_FALSE(layer->NeedsReload());
    // The picture was fetched for the column "use", so its values do not serve a classification by
    // "area".
    layer->GetClassifications().GetAt(0)->SetValueColumnName("area");
    EXPECT_TRUE(layer->NeedsReload());
    // The column is still "area", but with kind 0 it no longer counts, and the picture already
    // loaded will do.
    layer->GetClassifications().GetAt(0)->SetKind(0);
    EXPECT_FALSE(layer->NeedsReload());
}

// The opposite case: a picture loaded with kind 0 recorded has to be fetched again as soon as a
// classification of another kind is set.
TEST_F(MapLayer, APictureLoadedWithoutClassificationReloadsForOne)
{
    Render();
    ASSERT_EQ(layer->GetLoadState().recordedKind, 0);
    auto c = Classification(0, 1e9, 2);
    SetClassifications({&c});
    EXPECT_TRUE(layer->NeedsReload());
}

TEST_F(MapLayer, AStoredPictureIsNeverReloaded)
{
    LayerSettings settings = layer->GetSettings();
    // Set before the first render, so the picture is fetched for the whole map and a view moved
    // elsewhere, even partly off the map, gives no reason to fetch again.
    settings.pictureStored = 1;
    layer->ApplyDisplaySettings(settings);
    Render();
    SetVisible(500, 500, 2000, 2000);
    EXPECT_FALSE(layer->NeedsReload());
}

TEST_F(MapLayer, APictureToBeKeptInTheMapIsFetchedForTheWholeMap)
{
    // The data server answers such a request with a picture of the whole map.
    LayerSettings settings = layer->GetSettings();
    settings.pictureStored = 1;
    layer->ApplyDisplaySettings(settings);
    SetVisible(100, 100, 500, 300);
    Render();
    ASSERT_EQ(map.fetchedExtents.size(), 1u);
    // The visible area, 100 to 500 by 100 to 300, plays no part in the request.
    EXPECT_EQ(map.fetchedExtents[0], (MapRect {0, 0, 1000, 1000}));
    ASSERT_EQ(layer->GetLoadedFlag(), 1);
    FloatRect box {};
    CLayerChildIterator it(*layer);
    it.Next()->GetBoundingBox(box);
    // The picture must also be placed on the whole map: its 32767 units span 1000 on both axes.
    // Fitting it to the view instead would shrink it and put it in the wrong place.
    EXPECT_NEAR(box.x0, 0, 1e-3);
    EXPECT_NEAR(box.y0, 0, 1e-3);
    EXPECT_NEAR(box.x1, 1000, 1e-2);
    EXPECT_NEAR(box.y1, 1000, 1e-2);
}

TEST_F(MapLayer, APictureFetchedForTheViewIsFetchedForTheWholeMapOnceItIsToBeKept)
{
    SetVisible(100, 100, 500, 300);
    Render();
    ASSERT_EQ(layer->GetLoadedFlag(), 1);
    LayerSettings settings = layer->GetSettings();
    settings.pictureStored = 1;
    layer->ApplyDisplaySettings(settings);
    // The loaded picture covers only the view, too little to be kept in the map, so turning the
    // setting on makes it due for a new fetch.
    EXPECT_TRUE(layer->NeedsReload());
    Render();
    ASSERT_EQ(map.fetchedExtents.size(), 2u);
    EXPECT_EQ(map.fetchedExtents[1], (MapRect {0, 0, 1000, 1000}));
    EXPECT_EQ(layer->GetLoadedFlag(), 1);

    settings.name = "renamed"; // other changes keep what is loaded
    layer->ApplyDisplaySettings(settings);
    EXPECT_FALSE(layer->NeedsReload());
}

TEST_F(MapLayer, RefusedCredentialsAndFailedFetchesLoadNothing)
{
    // A 401 also turns on the question for credentials, so that the user can be asked; the failure
    // with 500 below only leaves the layer unloaded.
    map.reply.status = 401;
    Render();
    EXPECT_EQ(layer->GetLoadedFlag(), 0);
    EXPECT_EQ(layer->GetSettings().askForCredentials, 1);
    map.reply.status = 500;
    Render();
    EXPECT_EQ(layer->GetLoadedFlag(), 0);
    // The information pane told of the load and was cleared again.
    ASSERT_GE(host.app.frame.infoTexts.size(), 2u);
    EXPECT_NE(host.app.frame.infoTexts[0].find(std::string(layer->GetName())), std::string::npos);
    EXPECT_EQ(host.app.frame.infoTexts.back(), "");
}

TEST_F(MapLayer, AnAttachmentOffsetBeyondTheReplyLoadsNothing)
{
    // This offset, 1073741824, lies far past the end of the small reply file, so there is no
    // picture to read and no feature may be made.
    map.reply.offset = 1u << 30;
    Render();
    EXPECT_EQ(layer->GetLoadedFlag(), 0);
    EXPECT_EQ(layer->GetCount(), 0);
}

TEST_F(MapLayer, ACancelledLoadKeepsItsFeaturesAndLoadsAgain)
{
    // SetUp has already written the picture with one object, so the file is written anew with
    // three.
    picture = Picture(
        {BeginObject("a"), EndObject(), BeginObject("b"), EndObject(), BeginObject("c"), EndObject()});
    testsupport::WriteBytes(replyFile, picture);
    // The monitor stops the load at the second object. The two features read so far stay, but the
    // loaded flag remains 0, so the next render loads again instead of taking the part for the
    // whole.
    monitor.stopAt = 2;
    Render();
    EXPECT_EQ(layer->GetLoadedFlag(), 0);
    EXPECT_EQ(layer->GetCount(), 2);
    EXPECT_TRUE(layer->NeedsReload());
}

// The longer side gets 32767 units and the other its share: 200 by 100 gives 32767 by 16383.5, and
// 100 by 400 gives 8191.75 by 32767. A rectangle without width or height has no aspect and falls
// back to a square.
TEST_F(MapLayer, PictureSpaceKeepsTheDeviceRectanglesAspect)
{
    struct Case {
        FloatRect device;
        float width, height;
    };
    for (const Case& c : {Case {{0, 0, 200, 100}, 32767, 16383.5f}, Case {{0, 0, 100, 400}, 8191.75f, 32767},
             Case {{5, 5, 5, 5}, 32767, 32767}, Case {{0, 0, 100, 0}, 32767, 32767}}) {
        const CDeviceTransform t = CMapLayer::PictureTransform(c.device);
        EXPECT_FLOAT_EQ(t.GetWorldRect().x1, c.width);
        EXPECT_FLOAT_EQ(t.GetWorldRect().y1, c.height);
        // An empty rectangle must not lead to a division by zero that would spread infinities or
        // NaN into the coordinates.
        EXPECT_TRUE(std::isfinite(t.GetScaleX()) && std::isfinite(t.GetScaleY()));
    }
}

// Gives each character a width of 10, so that the expected cuts can be worked out by hand and do
// not depend on installed fonts.
class FixedWidthDevice : public ITextDevice {
public:
    // Shortening a text should need only its measured width; reaching for the drawing device ends
    // the test run at once.
    CGdiDevice& Device() override { std::abort(); }
    int GetLineHeight() const override { return 16; }
    const std::string& GetText() const override { return text; }
    IFeatureLayer* GetOwnerLayer() const override { return nullptr; }
    // Counts decoded characters rather than bytes, so the two bytes of "ü" are 10 wide like any
    // other letter.
    int GetTextWidth(std::string_view t) override { return int(DecodeUtf8(t).size()) * 10; }
    void DrawTextAt(std::string_view, FloatPoint) override { }
    std::string text;
};

TEST_F(MapLayer, TextsAreShortenedToTheirWidth)
{
    FixedWidthDevice device;
    struct Case {
        std::string in;
        int width;
        std::string out;
    };
    // "too long" is 80 wide; in 60 the dots take 30 and leave room for three letters. "Zürich"
    // needs 60 and gets 59, so 29 remain beside the dots, enough for two letters. With a width of
    // 5 the dots stay although they do not fit, and a text of exactly the given width is left
    // whole.
    for (const Case& c : {Case {"fits", 40, "fits"}, Case {"too long", 60, "too..."}, Case {"wide", 5, "..."},
             Case {"Zürich", 59, "Zü..."}, Case {"", 0, ""}}) {
        std::string text = c.in;
        CMapLayer::TruncateTextToWidth(text, device, c.width);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST_F(MapLayer, NamesInUseAreComparedWithoutLetterCase)
{
    std::unique_ptr<CMapLayer> other = CreateLayerOfKind(&map, 4, 2.0);
    LayerSettings settings = layer->GetSettings();
    settings.name = "Rivers";
    layer->ApplyDisplaySettings(settings);
    // The layer itself is in the list too, so the check below also shows that it does not clash
    // with its own name.
    map.layers = {layer.get(), other.get()};
    EXPECT_FALSE(layer->IsNameInUse());
    settings.name = "RIVERS";
    other->ApplyDisplaySettings(settings);
    EXPECT_TRUE(layer->IsNameInUse());
    EXPECT_TRUE(layer->IsNameInUse("rivers"));
    EXPECT_FALSE(layer->IsNameInUse("Roads"));
}

// The height is the number of items, at most 5 here, times the line height 16: eight items give 80
// and three give 48. Without a classification it is 0, and kind 0 takes a single line however many
// items there are.
TEST_F(MapLayer, LegendHeightByItems)
{
    EXPECT_EQ(layer->GetLegendHeight(5, 16), 0);
    auto eight = Classification(0, 1e9, 1, 8);
    SetClassifications({&eight});
    EXPECT_EQ(layer->GetLegendHeight(5, 16), 80);
    auto three = Classification(0, 1e9, 1, 3);
    SetClassifications({&three});
    EXPECT_EQ(layer->GetLegendHeight(5, 16), 48);
    auto unclassified = Classification(0, 1e9, 0, 3);
    SetClassifications({&unclassified});
    EXPECT_EQ(layer->GetLegendHeight(5, 16), 16);
}

TEST_F(MapLayer, SymbolSizesFollowTheViewOrTheMap)
{
    // 500 pixels show the whole extent of 1000 world units; a millimetre is 4 pixels.
    view.pixelsPerMetre = 4000;
    EXPECT_FLOAT_EQ(layer->SymbolSizeInView(0.001f, false), 8);
    SetVisible(0, 0, 100, 100); // zoomed in ten times
    // Now 500 pixels show 100 units, or 0.2 per pixel, so 4 pixels are 0.8 units. With false the
    // size stays tied to the whole map at 2 units per pixel, which gives 8 at any zoom.
    EXPECT_FLOAT_EQ(layer->SymbolSizeInView(0.001f, true), 0.8f);
    EXPECT_FLOAT_EQ(layer->SymbolSizeInView(0.001f, false), 8);
}

TEST_F(MapLayer, TheLastFeatureHitIsFound)
{
    Render();
    std::unique_ptr<CMapFeature> second = layer->CreateFeature("b", std::nullopt);
    // Kept for the comparison below, since Append takes over the feature and leaves the unique_ptr
    // empty.
    CMapFeature* b = second.get();
    CLayerChildIterator it(*layer);
    CMapFeature* a = it.Next();
    // A copy of the same line puts both features in the same place, so only their order in the
    // layer can decide which one is hit.
    second->AddChild(a->Children().First()->Clone());
    layer->Append(std::move(second));
    // A square around (500, 500), which the diagonal from (0, 0) to (1000, 1000) passes through.
    CRectPickRegion region({450, 450, 550, 550});
    EXPECT_EQ(layer->HitTest(region), b);
    CRectPickRegion far({5000, 5000, 5001, 5001});
    EXPECT_EQ(layer->HitTest(far), nullptr);
}

TEST_F(MapLayer, RequestTextsDescribeTheLayerItsLinkAndItsCredentials)
{
    LayerSettings settings = layer->GetSettings();
    // Apostrophes are doubled inside quoted request texts, as in SQL; a single one would end the
    // name too early.
    settings.name = "O'Brien's wells";
    settings.askForCredentials = 1;
    // Sent as a text of its own after the user name and password entered in the dialog, so it is
    // still there when the dialog is cancelled.
    settings.storedPassword = "stored";
    layer->ApplyDisplaySettings(settings);
    LayerDataLink link = layer->GetDataLink();
    link.linkType = kTableLink;
    link.layerKind = kFontSymbolLayerKind;
    link.dataSourceName = "gis";
    link.tableName = "wells";
    link.keyColumn = "id";
    link.valueColumn = "depth";
    link.firstSymbolColumn = "glyph";
    link.conditionText = "depth > 10";
    layer->SetDataLink(link);
    auto c = Classification(0, 1e9, 1);
    SetClassifications({&c});
    // The request carries a whole number and the fraction is cut off, not rounded: 25000.7 becomes
    // 25000.
    view.scale = 25000.7;

    std::string text;
    layer->BuildRequestText(3, text, 0);
    // The parts are looked for one by one, so their order within the request is not checked. The 3
    // passed above returns as the number after LAYER, CLASSIFICATION, TABLE and CONDITION.
    for (const char* part : {"LAYER 3 'O''Brien''s wells'", " KIND 2 KIND 1", " SCALE 25000",
             ";'user';'secret';'stored'", " CLASSIFICATION 3 gis COLUMN parcels,id,use",
             " TABLE 3 TEXT 'gis' COLUMN wells COLUMN id", " TEXT glyph", " CONDITION 3 'depth > 10'"})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
    // The name typed into the dialog is kept in the settings, not just put into the request.
    EXPECT_EQ(layer->GetSettings().enteredUserName, "user");

    // Asked once; a cancelled dialog sends no credentials.
    host.dataSource.credentialsAnswer = 2;
    layer->RequireCredentials();
    layer->BuildRequestText(0, text, 0);
    EXPECT_NE(text.find(";;;'stored'"), std::string::npos) << text;
}

} // namespace
