/*
 * Draws map features into a recording device and checks the recorded operations as well as the
 * attributes left set on the device. A fixture ties a fake view and a fake layer to a line
 * classification, so that a feature's value picks a style item and lengths in metres become world
 * units. Other tests cover the application data of groups, text and symbol attributes after a
 * classification is applied, and halo modes.
 */
#include "graphics/highlight_style.h"
#include "graphics/polygon_primitive.h"
#include "graphics/polyline_primitive.h"
#include "graphics/recording_device.h"
#include "graphics/text_attributes.h"
#include "mapmodel/area_classification.h"
#include "mapmodel/label_text.h"
#include "mapmodel/labelled_symbol_instance.h"
#include "mapmodel/line_classification.h"
#include "mapmodel/map_feature_kinds.h"
#include "mapmodel/picture_symbol_classification.h"
#include "mapmodel/symbol_classification.h"
#include "tests/main/test_support.h"
#include "tests/mapmodel/fake_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

std::vector<RecordedOperation> Named(const CRecordingDevice& device, const std::string& name)
{
    std::vector<RecordedOperation> out;
    std::copy_if(device.operations.begin(), device.operations.end(), std::back_inserter(out),
        [&](const RecordedOperation& op) { return op.name == name; });
    return out;
}

// Record 2 holds key and value, record 3 holds size and angle, each text ended by a zero byte. A
// record whose two fields are both unset is left out.
TEST(MapFeature, GroupsCarryKeyValueSizeAndAngleAsApplicationData)
{
    CMapFeature plain("Plain", "", nullptr);
    CRecordingDevice device;
    plain.DrawGrouped(device, false);
    EXPECT_TRUE(Named(device, "WriteApplicationData").empty());
    EXPECT_EQ(device.Names(), (std::vector<std::string> {"BeginGroup", "EndGroup"}));

    CMapFeature angled("Angled", "", nullptr);
    angled.SetAngle(45.5f);
    device.Clear();
    angled.DrawGrouped(device, false);
    auto data = Named(device, "WriteApplicationData");
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0].value, 3);
    // The unset size is an empty text: one zero byte, then 45.5 and its zero byte, 1 + 4 + 1 = 6.
    // The literal is split because \045 would be one octal escape, and the length is given because
    // the constructor would otherwise stop at the first zero byte.
    EXPECT_EQ(data[0].text,
        std::string("\0"
                    "45.5\0",
            6));

    CMapFeature full("Full", "Parcel", nullptr);
    full.SetKey("K-17");
    full.SetValue("Wiese");
    full.SetSize(0.0035f);
    full.SetAngle(-12.25f);
    std::vector<FloatPoint> points = {{0, 0}, {1, 1}};
    full.AddChild(std::make_unique<CPolylinePrimitive>(points));
    device.Clear();
    full.DrawGrouped(device, false);
    data = Named(device, "WriteApplicationData");
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0].value, 2);
    // 4 + 1 + 5 + 1 = 11 bytes, the last zero byte included.
    EXPECT_EQ(data[0].text, std::string("K-17\0Wiese\0", 11));
    EXPECT_EQ(data[1].value, 3);
    // The texts read back with a plain decimal conversion to the same floats.
    const char* size = data[1].text.c_str();
    const char* angle = size + std::strlen(size) + 1;
    EXPECT_EQ(static_cast<float>(testsupport::ReadCNumber(size)), 0.0035f);
    EXPECT_EQ(static_cast<float>(testsupport::ReadCNumber(angle)), -12.25f);
    EXPECT_EQ(Named(device, "DrawPolyline").size(), 1u);
    EXPECT_TRUE(full.HasKey());
    EXPECT_FALSE(plain.HasKey());
}

class ClassifiedFeatures : public testing::Test {
protected:
    // Item 0 has no range and serves as the fallback; item 1 covers 10 to 20. Their colours differ
    // so that the drawn colour tells which item was taken.
    void SetUp() override
    {
        layer.view = &view;
        lines.SetKind(CClassification::kValueRanges);
        lines.SetValueColumnType(4);
        auto item0 = std::make_unique<CLineStyle>();
        item0->SetColorIndex(60);
        auto item1 = std::make_unique<CLineStyle>();
        item1->SetColorIndex(70);
        item1->SetLowValue("10");
        item1->SetHighValue("20");
        lines.InsertItemAt(0, std::move(item0));
        lines.InsertItemAt(1, std::move(item1));
    }

    std::unique_ptr<CLineFeature> Line(const std::string& value)
    {
        auto feature = std::make_unique<CLineFeature>("L", "", &layer);
        feature->SetValue(value);
        std::vector<FloatPoint> points = {{0, 0}, {10, 0}, {10, 10}};
        feature->AddChild(std::make_unique<CPolylinePrimitive>(points));
        return feature;
    }

    // Reads the colour from the line attributes still set on the device after drawing. That
    // identifies the feature's colour only if a single polyline was drawn, hence the count check.
    int DrawnColour(CLineFeature& feature, const CClassification& classification)
    {
        CRecordingDevice device;
        feature.DrawClassified(device, &classification, false);
        EXPECT_EQ(Named(device, "DrawPolyline").size(), 1u);
        return device.GetLineAttributes().GetColorIndex();
    }

    fakes::FakeMapView view;
    fakes::FakeFeatureLayer layer;
    CLineClassification lines;
};

TEST_F(ClassifiedFeatures, LinesTakeTheItemForTheirValue)
{
    EXPECT_EQ(DrawnColour(*Line("15"), lines), 70);
    EXPECT_EQ(DrawnColour(*Line("25"), lines), 60); // no match: item 0
    lines.SetKind(CClassification::kUnclassified);
    EXPECT_EQ(DrawnColour(*Line("15"), lines), 60); // unclassified: item 0 whatever the value

    std::vector<FloatPoint> points;
    int pieces = 0;
    std::vector<int> counts;
    // With x from 2 to 12 and y from -1 to 5, the path enters at (2,0), turns at (10,0) and leaves
    // at (10,5) without a gap, so it stays one piece.
    Line("1")->ClipToRect({2, -1, 12, 5}, points, counts, pieces);
    EXPECT_EQ(pieces, 1);
    EXPECT_EQ(Line("1")->GetPointCount(), 3);
}

TEST_F(ClassifiedFeatures, HighlightsWidenByTheLinesWidth)
{
    // DrawHighlighted takes no classification as an argument and finds it through the layer, so
    // the layer's pointer is swapped before each drawing.
    auto widthDrawn = [&](CClassification* current) {
        layer.classification = current;
        CRecordingDevice device;
        Line("15")->DrawHighlighted(CHighlightStyle(), device, false);
        EXPECT_EQ(Named(device, "DrawPolyline").size(), 1u);
        return device.GetLineAttributes().GetWidth();
    };
    int without = widthDrawn(nullptr);
    // The value 15 selects item 1, so its width is what gets added to the highlight's own. An
    // empty classification has no item and adds nothing.
    static_cast<CLineStyle*>(lines.GetItem(1))->SetWidth(3);
    EXPECT_EQ(widthDrawn(&lines), without + 3);
    CLineClassification empty;
    EXPECT_EQ(widthDrawn(&empty), without);
}

TEST_F(ClassifiedFeatures, WithoutAnItemNothingIsDrawn)
{
    // One device serves all three drawings, so the single check for an empty operation list covers
    // each of them.
    CLineClassification empty;
    CRecordingDevice device;
    Line("15")->DrawClassified(device, &empty, false);
    Line("15")->DrawClassified(device, nullptr, false);
    CAreaClassification noAreas;
    CAreaFeature area("A", "", &layer);
    std::vector<FloatPoint> ring = {{0, 0}, {4, 0}, {4, 4}, {0, 0}};
    area.AddChild(std::make_unique<CPolygonPrimitive>(ring));
    area.DrawClassified(device, &noAreas, false);
    EXPECT_TRUE(device.operations.empty());

    noAreas.InsertItemAt(0, noAreas.CreateItem());
    area.DrawClassified(device, &noAreas, false);
    EXPECT_EQ(Named(device, "DrawPolygon").size(), 1u);
    EXPECT_EQ(device.GetFillAttributes().GetColorIndex(), 49);
    EXPECT_GT(area.GetArea(), 0);
}

TEST_F(ClassifiedFeatures, LengthsFollowTheViewOrTheMap)
{
    // The flag picks the zoom: true for what the view shows now, false for the full extent, so
    // only the first changes when the view zooms in. The sign of the length is dropped.
    CMapFeature feature("F", "", &layer);
    // 0.01 m = 40 pixels at 4000 pixels per metre; the view shows 2 world units per pixel.
    EXPECT_FLOAT_EQ(feature.LengthToWorld(0.01f, true), 80);
    EXPECT_FLOAT_EQ(feature.LengthToWorld(-0.01f, false), 80);
    view.visible[2] = 500; // zoomed in by two
    // A pixel now covers 1 world unit instead of 2: 0.01 * 4000 * 1 = 40.
    EXPECT_FLOAT_EQ(feature.LengthToWorld(0.01f, true), 40);
    EXPECT_FLOAT_EQ(feature.LengthToWorld(0.01f, false), 80);
    // An empty surface gives length 0, while no surface at all returns the length unconverted. The
    // missing surface takes precedence, as surface[2] is still 0 in the last check.
    view.surface[2] = 0;
    EXPECT_EQ(feature.LengthToWorld(0.01f, true), 0);
    view.hasSurface = false;
    EXPECT_FLOAT_EQ(feature.LengthToWorld(0.01f, true), 0.01f);
}

TEST_F(ClassifiedFeatures, TextsSharingAttributesKeepTheirOwnHeightsAndAngles)
{
    CClassification texts;
    texts.SetScaleIndependent(1);
    // Both labels start with this one object. Applying the classification has to give each label
    // its own attributes; writing into the shared ones would leave both with the second feature's
    // 160 and 60.
    auto shared = MakeRef<CTextAttributes>();
    auto make = [&](float size, float angle) {
        auto feature = std::make_unique<CTextFeature>("T", "", &layer);
        auto text = std::make_unique<CLabelText>("Label", FloatPoint {0, 0});
        text->SetTextAttributes(shared);
        feature->AddChild(std::move(text));
        feature->SetSize(size);
        feature->SetAngle(angle);
        feature->ApplyClassification(&texts);
        return feature;
    };
    auto first = make(0.01f, 30);
    auto second = make(0.02f, 60);
    auto attributesOf
        = [](CMapFeature& f) { return static_cast<CLabelText*>(f.Children().Tail())->GetTextAttributes(); };
    EXPECT_FLOAT_EQ(attributesOf(*first)->GetHeight(), 80);
    EXPECT_FLOAT_EQ(attributesOf(*second)->GetHeight(), 160);
    EXPECT_EQ(attributesOf(*first)->GetAngle(), 30);
    EXPECT_EQ(attributesOf(*second)->GetAngle(), 60);
    EXPECT_NE(attributesOf(*first), shared.get());

    // Not scale-independent: the picture's height stays.
    CClassification onTheMap;
    auto third = std::make_unique<CTextFeature>("T", "", &layer);
    auto text = std::make_unique<CLabelText>("Label", FloatPoint {0, 0});
    text->SetTextAttributes(MakeRef<CTextAttributes>());
    text->GetTextAttributes()->SetHeight(5);
    third->AddChild(std::move(text));
    third->SetSize(0.01f);
    // The feature's size of 0.01 would make 80 at this zoom; the 5 set on the label must survive.
    third->ApplyClassification(&onTheMap);
    EXPECT_EQ(attributesOf(*third)->GetHeight(), 5);
}

TEST_F(ClassifiedFeatures, SymbolsWithoutOwnSizeTakeTheItemsAtAngleZero)
{
    CSymbolClassification symbols;
    auto item = std::make_unique<CSymbolStyle>();
    item->SetSize(0.005f);
    item->SetBackgroundMode(CSymbolStyle::kOpaqueBox);
    symbols.InsertItemAt(0, std::move(item));
    CSymbolFeature feature("S", "", &layer);
    feature.AddChild(std::make_unique<CLabelText>("A", FloatPoint {5, 5}));
    feature.ApplyClassification(&symbols);
    auto* text = static_cast<CLabelText*>(feature.Children().Tail());
    ASSERT_TRUE(text->GetTextAttributes());
    // The feature has no size of its own, so the item's counts: 0.005 * 4000 * 2 = 40.
    EXPECT_FLOAT_EQ(text->GetTextAttributes()->GetHeight(), 40); // scale-independent: the view's zoom
    EXPECT_EQ(text->GetTextAttributes()->GetAngle(), 0);
    EXPECT_EQ(text->GetDisplayMode(), CLabelText::kOpaque);
    EXPECT_EQ(text->GetTextAttributes()->GetOpaque(), 1);

    // Once set, the feature's own size and angle win over the item's: 0.01 gives 80.
    feature.SetSize(0.01f);
    feature.SetAngle(90);
    feature.ApplyClassification(&symbols);
    text = static_cast<CLabelText*>(feature.Children().Tail());
    EXPECT_FLOAT_EQ(text->GetTextAttributes()->GetHeight(), 80);
    EXPECT_EQ(text->GetTextAttributes()->GetAngle(), 90);
}

// AddChild drops primitives that are not symbol placements. The symbol is looked up among the
// layer's symbols by the style's picture name each time the classification is applied.
TEST_F(ClassifiedFeatures, PictureSymbolsKeepOnlySymbolPlacements)
{
    CPictureSymbolFeature feature("P", "", &layer);
    std::vector<FloatPoint> points = {{0, 0}, {1, 1}};
    feature.AddChild(std::make_unique<CPolylinePrimitive>(points));
    feature.AddChild(std::make_unique<CLabelText>("x", FloatPoint {0, 0}));
    EXPECT_EQ(feature.Children().Tail(), nullptr);
    feature.AddChild(std::make_unique<CLabelledSymbolInstance>(nullptr, FloatPoint {3, 4}, 1.0f, ""));
    EXPECT_EQ(feature.Children().First(), feature.Children().Tail());
    EXPECT_NE(feature.Children().Tail(), nullptr);
    FloatPoint position;
    feature.GetSymbolPosition(position);
    EXPECT_EQ(position.x, 3);
    EXPECT_EQ(position.y, 4);

    auto church = MakeRef<CSymbolDefinition>("Church", nullptr);
    layer.symbols.push_back({"Church", church.get()});
    CPictureSymbolClassification pictures;
    pictures.SetScaleIndependent(0);
    auto item = std::make_unique<CPictureSymbolStyle>();
    item->SetPictureName("Church");
    item->SetSize(0.01f);
    item->SetKeepOwnColors(0);
    item->SetFillColor(66);
    pictures.InsertItemAt(0, std::move(item));
    feature.ApplyClassifiedSymbol(&pictures);
    auto* placement = static_cast<CLabelledSymbolInstance*>(feature.Children().Tail());
    EXPECT_EQ(placement->GetSymbol(), church.get());
    EXPECT_FLOAT_EQ(feature.GetSymbolScale(), 80); // on the map: the full extent's zoom

    CRecordingDevice device;
    feature.DrawClassified(device, &pictures, true);
    auto drawn = Named(device, "DrawSymbol");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text, "Church");
    EXPECT_EQ(church->GetSubstitutionText(), nullptr); // cleared after drawing

    // A name the layer does not know resets the symbol to null instead of keeping the last one
    // found, and drawing then skips it. The placement is updated in place, so the pointer taken
    // above is still the one to check.
    static_cast<CPictureSymbolStyle*>(pictures.GetItem(0))->SetPictureName("Missing");
    feature.ApplyClassifiedSymbol(&pictures);
    EXPECT_EQ(placement->GetSymbol(), nullptr);
    device.Clear();
    feature.DrawClassified(device, &pictures, true);
    EXPECT_TRUE(Named(device, "DrawSymbol").empty());
}

TEST(LabelText, TheHaloOffsetIsAtLeastOnePixel)
{
    CRecordingDevice device;
    EXPECT_EQ(CLabelText::GetHaloOffset(device), 1);
    CLabelText text("x", {0, 0});
    text.SetTextAttributes(MakeRef<CTextAttributes>());
    text.SetDisplayMode(CLabelText::kOpaque);
    EXPECT_EQ(text.GetTextAttributes()->GetOpaque(), 1);
    // The order of the modes matters: the flag is already 1 from kOpaque, so an unchanged 1 shows
    // that kHalo did not clear it. Starting from kPlain would not show that.
    text.SetDisplayMode(CLabelText::kHalo);
    EXPECT_EQ(text.GetTextAttributes()->GetOpaque(), 1); // the halo leaves the flag alone
    text.SetDisplayMode(CLabelText::kPlain);
    EXPECT_EQ(text.GetTextAttributes()->GetOpaque(), 0);
}

TEST(MapFeature, EnumeratorStepsOtherThanZeroAndOneAreFailures)
{
    EXPECT_FALSE(IsNeitherZeroNorOne(0));
    EXPECT_FALSE(IsNeitherZeroNorOne(1));
    // Negative steps count too, so a check for values above 1 would not be enough.
    EXPECT_TRUE(IsNeitherZeroNorOne(-1));
    EXPECT_TRUE(IsNeitherZeroNorOne(2));
}

} // namespace
