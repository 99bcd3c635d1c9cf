// Symbols: placement geometry, placeholder substitution, reference counts, overrides, clip flags.
#include "graphics/font_registry.h"
#include "graphics/highlight_style.h"
#include "graphics/pick_region.h"
#include "graphics/polygon_primitive.h"
#include "graphics/recording_device.h"
#include "graphics/rectangle_primitive.h"
#include "graphics/symbol_instance.h"
#include "graphics/text_string_primitive.h"
#include "tests/main/test_support.h"

#include <gtest/gtest.h>

namespace {

// A symbol filling its unit square, with a solid red square in it.
RefPtr<CSymbolDefinition> SquareSymbol()
{
    auto symbol = MakeRef<CSymbolDefinition>("square", nullptr);
    auto square = std::make_unique<CRectanglePrimitive>(FloatRect {0, 0, 1, 1});
    // The second argument is the colour index: 2 is what the override test reads back while the
    // symbol still uses its own colours.
    square->SetFillAttributes(MakeRef<CFillAttributes>(1, 2, 1, 0, 0, 0));
    symbol->AddChild(std::move(square));
    return symbol;
}

std::unique_ptr<CTextStringPrimitive> Text(const std::string& text, const RefPtr<CTextAttributes>& attributes)
{
    auto t = std::make_unique<CTextStringPrimitive>(text, FloatPoint {0.5f, 0.5f});
    // Null attributes are not passed on, so the primitive stays without any, which is the case the
    // last placeholder test needs.
    if (attributes)
        t->SetTextAttributes(attributes);
    return t;
}

// Gives the first operation of that name, or null. The pointer leads into the device's own list,
// so look it up again after Clear() or more drawing.
const RecordedOperation* Find(const CRecordingDevice& device, const std::string& name)
{
    for (const RecordedOperation& op : device.operations)
        if (op.name == name)
            return &op;
    return nullptr;
}

TEST(Symbols, PlacementBoxHighlightAndTransforms)
{
    RefPtr<CSymbolDefinition> symbol = SquareSymbol();
    CSymbolInstance placed(symbol.get(), {10, 20}, 4, 2);
    // One reference is held by the local RefPtr and the other by the placement.
    EXPECT_EQ(symbol->GetRefCount(), 2);
    FloatRect box;
    // The position is the centre and the scale is the full size: 10 ± 4/2 gives 8 to 12, and 20 ±
    // 2/2 gives 19 to 21.
    EXPECT_EQ(placed.GetBoundingBox(box), (FloatRect {8, 19, 12, 21}));
    CRecordingDevice device;
    CHighlightStyle().DrawObject(placed, device);
    const RecordedOperation* r = Find(device, "DrawRectangle");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->rect, (FloatRect {8, 19, 12, 21}));
    EXPECT_EQ(device.GetFillAttributes().GetInteriorStyle(), kInteriorSolid);
    EXPECT_EQ(device.GetEdgeAttributes().GetVisible(), 0);

    // Scaling works about the origin and takes the position along, so (10, 20) becomes (20, 40)
    // while the size 4 x 2 becomes 8 x 4. The rotation after it must alter neither.
    placed.Scale(2, 2);
    placed.Rotate(1);
    FloatPoint position;
    float sx, sy;
    placed.GetScale(sx, sy);
    EXPECT_EQ(placed.GetPosition(position), (FloatPoint {20, 40}));
    EXPECT_EQ(sx, 8);
    EXPECT_EQ(sy, 4);

    CSymbolInstance empty(nullptr, {1, 1}, 1, 1);
    // The sevens are a marker: without a symbol the call has to leave the caller's rectangle as it
    // was.
    box = {7, 7, 7, 7};
    EXPECT_EQ(empty.GetBoundingBox(box), (FloatRect {7, 7, 7, 7}));
    device.Clear();
    empty.Draw(device, true);
    EXPECT_TRUE(device.operations.empty());
    // The region covers the position (1, 1), so only the absent symbol can explain the miss.
    EXPECT_FALSE(empty.HitTest(CRectPickRegion({0, 0, 9, 9})));
}

TEST(Symbols, ReferenceCountAndSubstitutionLength)
{
    // A raw pointer keeps the counts visible: a new definition starts at zero, so the first AddRef
    // gives 1. The final Release deletes it, and the pointer must not be used after that.
    auto* symbol = new CSymbolDefinition("s", nullptr);
    EXPECT_EQ(symbol->AddRef(), 1);
    // Text over the limit is cut, not refused: 300 characters leave 255. Setting nullopt takes the
    // text away, and the getter then returns null.
    symbol->SetSubstitutionText(std::string(300, 'x'));
    ASSERT_NE(symbol->GetSubstitutionText(), nullptr);
    EXPECT_EQ(symbol->GetSubstitutionText()->size(), 255u);
    symbol->SetSubstitutionText(std::nullopt);
    EXPECT_EQ(symbol->GetSubstitutionText(), nullptr);
    EXPECT_EQ(symbol->Release(), 0); // deleted (the sanitizer checks that nothing leaks)

    // The source is a temporary that goes at the end of this statement. The copy starts its own
    // count at zero and must still have its child afterwards.
    CSymbolDefinition copy(*SquareSymbol());
    EXPECT_EQ(copy.GetRefCount(), 0);
    EXPECT_EQ(copy.Children().GetCount(), 1u);
}

TEST(Symbols, DrawingClipFlagAndOverrides)
{
    RefPtr<CSymbolDefinition> symbol = SquareSymbol();
    CSymbolInstance placed(symbol.get(), {10, 20}, 4, 2);
    CRecordingDevice device;
    // With this flag the device also records what the definition's children draw, already mapped
    // into place, after the DrawSymbol itself.
    device.expandSymbols = true;
    device.SetClipRect({0, 0, 100, 100});
    placed.Draw(device, true);
    const RecordedOperation* s = Find(device, "DrawSymbol");
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->clip); // inside the clip rectangle
    EXPECT_EQ(Find(device, "DrawRectangle")->rect, (FloatRect {8, 19, 12, 21}));
    EXPECT_EQ(device.GetFillAttributes().GetColorIndex(), 2); // own colours

    device.Clear();
    // The clip rectangle now ends at x = 11 while the placement reaches 12, so the symbol has to
    // be drawn with clipping.
    device.SetClipRect({0, 0, 11, 100});
    auto set = MakeRef<CAttributeOverrides>();
    // With own attributes off, the override's colour 90 replaces the child's 2, while the interior
    // is still expected to be solid.
    set->SetUseOwnAttributes(0);
    set->GetFillOverride().SetColorIndex(90);
    placed.SetOverrides(set);
    placed.Draw(device, true);
    EXPECT_TRUE(Find(device, "DrawSymbol")->clip);
    EXPECT_EQ(device.GetFillAttributes().GetColorIndex(), 90);
    EXPECT_EQ(device.GetFillAttributes().GetInteriorStyle(), kInteriorSolid);
}

TEST(Symbols, HitTestMapsTheChildrenIntoPlace)
{
    RefPtr<CSymbolDefinition> symbol = SquareSymbol();
    CSymbolInstance placed(symbol.get(), {10, 20}, 4, 2);
    // The placement spans 8 to 12 across, so this region lies just inside its right edge and the
    // next one, from 12.1, just outside. The child itself spans 0 to 1 and would miss both if it
    // were not mapped.
    EXPECT_TRUE(placed.HitTest(CRectPickRegion({11.5f, 20.5f, 11.9f, 20.9f})));
    EXPECT_FALSE(placed.HitTest(CRectPickRegion({12.1f, 20.5f, 13, 21})));
    // A placement nested in a definition is neither drawn nor hit through it.
    auto outer = MakeRef<CSymbolDefinition>("outer", nullptr);
    outer->AddChild(std::make_unique<CSymbolInstance>(symbol.get(), FloatPoint {0.5f, 0.5f}, 1, 1));
    CSymbolInstance placedOuter(outer.get(), {0, 0}, 10, 10);
    // The outer placement covers exactly this region, -5 to 5 both ways, so a hit through the
    // nested placement would show.
    EXPECT_FALSE(placedOuter.HitTest(CRectPickRegion({-5, -5, 5, 5})));
    CRecordingDevice device;
    device.expandSymbols = true;
    placedOuter.Draw(device, false);
    EXPECT_EQ(device.Names(), (std::vector<std::string> {"DrawSymbol"}));
}

class Placeholders : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitFontRegistry();
        REQUIRE_ORACLE(g_trueTypeAvailable, "TrueType fonts (fonts-liberation2)");
        attributes = MakeRef<CTextAttributes>();
        attributes->SetHeight(0.2f);
    }
    void TearDown() override { ShutdownFontRegistry(); }

    // The text and height of every DrawText of drawing the symbol with the substitution.
    std::vector<std::pair<std::string, float>> Drawn(
        CSymbolDefinition& symbol, std::optional<std::string> sub)
    {
        symbol.SetSubstitutionText(sub);
        CRecordingDevice device;
        device.expandSymbols = true;
        // The caller must hold a reference to the symbol. The temporary placement takes one and
        // gives it back at the end of the statement, and a count that falls to zero deletes the
        // definition.
        CSymbolInstance(&symbol, {0, 0}, 1, 1).Draw(device, false);
        std::vector<std::pair<std::string, float>> out;
        // The height is only in the description text. The 7 skips the length of "height=", and the
        // number is read with a decimal point whatever the locale.
        for (const RecordedOperation& op : device.operations)
            if (op.name == "DrawText")
                out.push_back({op.text,
                    static_cast<float>(testsupport::ReadCNumber(
                        op.description.substr(op.description.find("height=") + 7)))});
        return out;
    }

    RefPtr<CTextAttributes> attributes;
};

TEST_F(Placeholders, SubstitutionShrinksToThePlaceholderWidth)
{
    auto symbol = MakeRef<CSymbolDefinition>("label", nullptr);
    symbol->AddChild(Text("|name|", attributes));
    symbol->AddChild(Text("|", attributes));
    symbol->AddChild(Text("|half", attributes));

    auto plain = Drawn(*symbol, std::nullopt);
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_EQ(plain[0].first, "|name|");

    auto narrow = Drawn(*symbol, "ab");
    ASSERT_EQ(narrow.size(), 3u);
    // "ab" is narrower than "|name|", so it keeps the full height; text is never enlarged to fill
    // the placeholder here.
    EXPECT_EQ(narrow[0], (std::pair<std::string, float> {"ab", 0.2f}));
    EXPECT_EQ(narrow[1].first, "ab"); // a single bar is a placeholder
    EXPECT_EQ(narrow[2].first, "|half"); // a bar at one end only is not

    const std::string wide = "a much longer substitution text";
    // Width grows in proportion to height, so the height shrinks by placeholder width over text
    // width: text twice as wide as "|name|" would be drawn at 0.1.
    const float expected = 0.2f * attributes->GetStringWidth("|name|") / attributes->GetStringWidth(wide);
    auto shrunk = Drawn(*symbol, wide);
    EXPECT_EQ(shrunk[0].first, wide);
    EXPECT_NEAR(shrunk[0].second, expected, 1e-4);
    EXPECT_LT(shrunk[0].second, 0.2f);
    EXPECT_EQ(attributes->GetHeight(), 0.2f); // restored afterwards
}

TEST_F(Placeholders, PlaceholderWithoutTextAttributesIsDrawnAsItIs)
{
    auto symbol = MakeRef<CSymbolDefinition>("bare", nullptr);
    symbol->AddChild(Text("|name|", nullptr));
    // A substitution is set here too, so getting the bars back shows that the placeholder was
    // passed over.
    auto drawn = Drawn(*symbol, "ab");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].first, "|name|");
}

} // namespace
