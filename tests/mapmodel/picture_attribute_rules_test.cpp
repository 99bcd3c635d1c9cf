// The attribute elements that symbol libraries and layer pictures read by rules of their own:
// the same bytes, read once as a symbol and once as a layer's feature.
#include "graphics/attribute_overrides.h"
#include "graphics/cgm/cgm_memory_reader.h"
#include "graphics/cgm/cgm_private_records.h"
#include "graphics/polygon_primitive.h"
#include "graphics/polyline_primitive.h"
#include "graphics/recording_device.h"
#include "graphics/symbol_definition.h"
#include "graphics/symbol_library.h"
#include "graphics/text_primitive_base.h"
#include "mapmodel/labelled_symbol_instance.h"
#include "mapmodel/layers/layer_factory.h"
#include "mapmodel/layers/layer_symbol_library.h"
#include "mapmodel/map_feature.h"
#include "tests/mapmodel/fake_services.h"
#include "tests/mapmodel/layer_test_support.h"

#include <gtest/gtest.h>

using namespace layertest;
using cgmtest::Element;
using cgmtest::F32;
using cgmtest::I16;
using cgmtest::Join;
using cgmtest::Points16;
using cgmtest::Str;

namespace {

enum class Shape { kLine, kArea, kText };

// Reads a picture whose descriptor and body are given, around one primitive of the shape, and
// gives the attributes of that primitive to look.
class AttributeRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        device.SetWorldRect({-100000, -100000, 100000, 100000}, true);
        map.view = &view;
    }

    // Elements are given by class and id in the order CGM asks for: picture descriptors stand
    // between the start of the picture and the start of its body, attributes and primitives inside
    // the body. AsSymbol looks the picture up by its name "s". The font list makes index 1
    // Liberation Serif and index 2 DejaVu Sans.
    static Bytes Metafile(const Bytes& descriptor, const Bytes& body)
    {
        return Join({Element(0, 1, Str("m")), Element(1, 1, I16(1)),
            Element(1, 5, Join({I16(0), I16(9), I16(23)})), // reals in IEEE single precision
            Element(1, 13, Join({Str("Liberation Serif"), Str("DejaVu Sans")})), Element(0, 3, Str("s")),
            descriptor, Element(0, 4), body, Element(0, 5), Element(0, 2)});
    }

    static Bytes Primitive(Shape shape)
    {
        switch (shape) {
        case Shape::kLine:
            return Polyline({0, 0, 10, 10});
        case Shape::kArea:
            return Polygon({0, 0, 10, 0, 10, 10});
        default:
            return TextElement(0, 0, "A");
        }
    }

    // The symbol's only child.
    CGraphicObject* AsSymbol(Shape shape, const Bytes& descriptor, const Bytes& attributes)
    {
        // Attributes go before the primitive because a CGM attribute acts only on the primitives
        // after it.
        const Bytes bytes = Metafile(descriptor, Join({attributes, Primitive(shape)}));
        int code = 0;
        CCgmMemoryReader reader(bytes, &code);
        // Each call replaces the library of the call before, so a child returned earlier must not
        // be used after this.
        library = std::make_unique<CSymbolLibrary>();
        EXPECT_EQ(library->ParseMetafile(reader, true), 0);
        CSymbolDefinition* symbol = library->Find("s");
        // Null tells the caller that no symbol came out of the picture; the tests must check for
        // it before they read attributes.
        return symbol ? symbol->Children().Tail() : nullptr;
    }

    // The geometry of the layer's only feature: a text layer for texts, else a plain layer; both
    // without classification, so that the picture's attributes apply.
    CGraphicObject* AsLayerPicture(Shape shape, const Bytes& descriptor, const Bytes& attributes)
    {
        layer = shape == Shape::kText ? CreateLayerOfKind(&map, kTextLayerKind, 1.0)
                                      : std::make_unique<CMapLayer>();
        layer->SetMap(&map);
        // The same attributes and primitive as for a symbol, but with the primitive wrapped in an
        // object, which the layer reads as a feature. The attributes stay outside the object, so
        // they are already in force when it begins.
        const Bytes bytes
            = Metafile(descriptor, Join({attributes, BeginObject("f"), Primitive(shape), EndObject()}));
        int code = 0;
        CCgmMemoryReader reader(bytes, &code);
        EXPECT_TRUE(layer->InterpretPicture(reader, device, &monitor, CDeviceTransform()));
        CLayerChildIterator it(*layer);
        CMapFeature* feature = it.Next();
        return feature ? feature->Children().Tail() : nullptr;
    }

    fakes::FakeHost host;
    fakes::FakeMapView view;
    FakeLayerMap map;
    FakeMonitor monitor;
    CRecordingDevice device;
    std::unique_ptr<CSymbolLibrary> library;
    // The layer keeps the geometry that AsLayerPicture returns, and the next call replaces it. It
    // is declared after the map it is attached to, so it is destroyed first.
    std::unique_ptr<CMapLayer> layer;
};

// The attribute a case looks at. It also decides, through ShapeOf, which primitive the picture
// holds, since a line, an area and a text carry different attributes.
enum class Field {
    kLineType,
    kLineWidth,
    kLineWidthMode,
    kEdgeType,
    kEdgeWidth,
    kEdgeWidthMode,
    kHorizontalAlignment,
    kVerticalAlignment,
    kExpansion
};

// A new line or edge field needs its own label here; otherwise it falls to the default and is
// looked for on a text.
Shape ShapeOf(Field field)
{
    switch (field) {
    case Field::kLineType:
    case Field::kLineWidth:
    case Field::kLineWidthMode:
        return Shape::kLine;
    case Field::kEdgeType:
    case Field::kEdgeWidth:
    case Field::kEdgeWidthMode:
        return Shape::kArea;
    default:
        return Shape::kText;
    }
}

// Finds the kind of primitive by casting and returns the attribute as a double, so that whole
// numbers, enumerators and the fractional expansion share one table column. The object must not be
// null, and the field must belong to its shape: the last branch of each choice takes whatever is
// left, so an alignment asked of a line would give its width mode.
double Value(CGraphicObject* object, Field field)
{
    if (auto* line = dynamic_cast<CPolylinePrimitive*>(object)) {
        const CLineAttributes* a = line->GetLineAttributes();
        return field == Field::kLineType ? a->GetType()
            : field == Field::kLineWidth ? a->GetWidth()
                                         : a->GetWidthMode();
    }
    if (auto* area = dynamic_cast<CPolygonPrimitive*>(object)) {
        const CEdgeAttributes* a = area->GetEdgeAttributes();
        return field == Field::kEdgeType ? a->GetType()
            : field == Field::kEdgeWidth ? a->GetWidth()
                                         : a->GetWidthMode();
    }
    // The cast to a reference throws std::bad_cast when the object is not a text either, so a
    // wrong primitive fails the test instead of giving a value.
    const CTextAttributes* a = dynamic_cast<CTextPrimitiveBase&>(*object).GetTextAttributes();
    return field == Field::kHorizontalAlignment ? a->GetHorizontalAlignment()
        : field == Field::kVerticalAlignment    ? a->GetVerticalAlignment()
                                                : a->GetExpansion();
}

// One row of the table: the descriptor and attribute bytes are read both ways, and the last two
// numbers are the values expected from the symbol and from the layer picture.
struct RuleCase {
    const char* name;
    Bytes descriptor;
    Bytes attributes;
    Field field;
    double symbol;
    double layerPicture;
};

// Abstract scaling, then absolute mode for line widths and for edge widths. Absolute widths are
// written as 16-bit coordinates, hence I16(13) in the cases that use this; without it the CGM
// default is scaled mode, where a width is a real such as F32(2.6f).
const Bytes kAbstractAbsoluteWidths
    = Join({Element(2, 1, I16(0)), Element(2, 3, I16(0)), Element(2, 5, I16(0))});
// Text alignment holds the horizontal code, the vertical code and two reals for continuous
// alignment. Code 0 is normal in both directions; below, 3 is right and 4 is base.
const Bytes kNormalAlignment = Element(5, 18, Join({I16(0), I16(0), F32(0), F32(0)}));
const Bytes kRightOnTheBase = Element(5, 18, Join({I16(3), I16(4), F32(0), F32(0)}));

} // namespace

TEST_F(AttributeRules, SymbolsAndLayerPicturesReadTheSameElementsByTheirOwnRules)
{
    // Some of the expected numbers: a private type loses its sign, so -7 becomes 7, while the
    // standard type 4 is stored as 3. The scaled width 2.6 becomes 26 tenths of a millimetre in a
    // symbol, but 2 whole pixels in a layer picture, the fraction being dropped and not rounded to
    // 3. The absolute width 13 gives 1 in a symbol and 130 in a layer picture.
    const RuleCase cases[] = {
        // Symbols know only the program's own types -5 to -14; layer pictures take any negative one.
        {"a low negative line type", {}, Element(5, 2, I16(-3)), Field::kLineType, 0, 3},
        {"one of the program's own line types", {}, Element(5, 2, I16(-7)), Field::kLineType, 7, 7},
        {"a standard line type", {}, Element(5, 2, I16(4)), Field::kLineType, 3, 3},
        {"a low negative edge type", {}, Element(5, 27, I16(-2)), Field::kEdgeType, 0, 2},
        // Symbols take every width at their own scale in tenths of a millimetre; layer pictures by
        // the width mode, scaled widths in pixels.
        {"an absolute line width of an abstract picture", kAbstractAbsoluteWidths, Element(5, 3, I16(13)),
            Field::kLineWidth, 1, 130},
        {"its width mode", kAbstractAbsoluteWidths, Element(5, 3, I16(13)), Field::kLineWidthMode,
            kWidthLength, kWidthLength},
        {"an absolute edge width of an abstract picture", kAbstractAbsoluteWidths, Element(5, 28, I16(13)),
            Field::kEdgeWidth, 1, 130},
        {"a scaled line width", {}, Element(5, 3, F32(2.6f)), Field::kLineWidth, 26, 2},
        {"its width mode", {}, Element(5, 3, F32(2.6f)), Field::kLineWidthMode, kWidthLength, kWidthPixels},
        {"a scaled edge width", {}, Element(5, 28, F32(2.6f)), Field::kEdgeWidth, 26, 2},
        {"its width mode", {}, Element(5, 28, F32(2.6f)), Field::kEdgeWidthMode, kWidthLength, kWidthPixels},
        // Normal vertical alignment is the baseline in symbols, the bottom in layer pictures.
        {"normal alignment, vertically", {}, kNormalAlignment, Field::kVerticalAlignment, kAlignBaseline,
            kAlignBottom},
        {"normal alignment, horizontally", {}, kNormalAlignment, Field::kHorizontalAlignment, kAlignLeft,
            kAlignLeft},
        {"right on the base, vertically", {}, kRightOnTheBase, Field::kVerticalAlignment, kAlignBaseline,
            kAlignBaseline},
        {"right on the base, horizontally", {}, kRightOnTheBase, Field::kHorizontalAlignment, kAlignRight,
            kAlignRight},
        // Only layer pictures take the expansion factor.
        {"a character expansion", {}, Element(5, 12, F32(0.5f)), Field::kExpansion, 1.0, 0.5},
    };
    // Every case builds a fresh library and a fresh layer, so no attribute carries over from the
    // row before. The null checks are ASSERTs because Value dereferences its object; a failure
    // there ends the whole test, not just the row.
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Shape shape = ShapeOf(c.field);
        CGraphicObject* symbolChild = AsSymbol(shape, c.descriptor, c.attributes);
        ASSERT_NE(symbolChild, nullptr);
        EXPECT_DOUBLE_EQ(Value(symbolChild, c.field), c.symbol);
        CGraphicObject* geometry = AsLayerPicture(shape, c.descriptor, c.attributes);
        ASSERT_NE(geometry, nullptr);
        EXPECT_DOUBLE_EQ(Value(geometry, c.field), c.layerPicture);
    }
}

TEST_F(AttributeRules, AFontIndexOutsideTheListIsTheDefaultFaceInSymbolsAndNoChangeInLayerPictures)
{
    const Bytes second = Element(5, 10, I16(2));
    // Choosing font 2 before the invalid index 3 keeps the two rules apart: falling back gives the
    // first font, keeping the face gives the second. Index 3 is the first one beyond the list of
    // two.
    const Bytes outside = Join({second, Element(5, 10, I16(3))});
    // The lambda returns the name by value, so it stays valid when a later call replaces the
    // library or layer.
    auto face = [](CGraphicObject* object) {
        return dynamic_cast<CTextPrimitiveBase&>(*object).GetTextAttributes()->GetFaceName();
    };
    EXPECT_EQ(face(AsSymbol(Shape::kText, {}, second)), "DejaVu Sans");
    EXPECT_EQ(face(AsLayerPicture(Shape::kText, {}, second)), "DejaVu Sans");
    // Symbols fall back on the metafile's first font; layer pictures keep the face they had.
    EXPECT_EQ(face(AsSymbol(Shape::kText, {}, outside)), "Liberation Serif");
    EXPECT_EQ(face(AsLayerPicture(Shape::kText, {}, outside)), "DejaVu Sans");
}

namespace {

Bytes Escape(const std::string& record)
{
    // An escape element holds an identifier and a data record; the closing zero byte is part of
    // the string that is passed on.
    return Element(6, 1, Join({I16(kCgmPrivateEscapeId), Str(record + '\0')}));
}

} // namespace

// Layer pictures mirror colours and edge visibility into the override set of the symbol
// placements that follow, and take its use-own flag and fill style from escapes.
TEST_F(AttributeRules, ALayerPicturesAttributesAlsoFillTheOverrideSetOfItsPlacements)
{
    layer = std::make_unique<CMapLayer>();
    layer->SetMap(&map);
    auto symbols = std::make_unique<CLayerSymbolLibrary>();
    // The symbol is filed under library name, tab and symbol name, while the picture gives the two
    // parts separately: "lib" in an escape, "Star" in the placement. The library has to be
    // attached before the picture is interpreted.
    symbols->Add(new CSymbolDefinition("lib\tStar", symbols.get()));
    layer->SetSymbolLibrary(std::move(symbols));
    // The attributes come before the object, so they are in force when the placement is read.
    // Line, fill, edge and text get the different colours 7, 8, 9 and 10, so that a value landing
    // in the wrong override shows up. The placement is a generalized drawing primitive: its id,
    // the count of two points, the points (5, 5) and (1, 1), and the symbol's name.
    const Bytes body = Join({
        Escape(FormatCgmLibraryRecord("lib")),
        Element(5, 4, {7}), // colour indexes of 8 bits
        Element(5, 23, {8}),
        Element(5, 29, {9}),
        Element(5, 14, {10}),
        Element(5, 30, I16(1)),
        Escape(FormatCgmEscapeRecord(CgmEscapeKind::kUseOwn, 0)),
        Escape(FormatCgmEscapeRecord(CgmEscapeKind::kInteriorStyle, 2)),
        BeginObject("f"),
        Element(4, 10, Join({I16(kCgmSymbolPlacementGdpId), I16(2), Points16({5, 5, 1, 1}), Str("Star")})),
        EndObject(),
    });
    const Bytes bytes = Metafile({}, body);
    int code = 0;
    CCgmMemoryReader reader(bytes, &code);
    EXPECT_TRUE(layer->InterpretPicture(reader, device, &monitor, CDeviceTransform()));

    CLayerChildIterator it(*layer);
    CMapFeature* feature = it.Next();
    ASSERT_NE(feature, nullptr);
    // The cast gives null for any other kind of child, which the next check catches.
    auto* placement = dynamic_cast<CLabelledSymbolInstance*>(feature->Children().Tail());
    ASSERT_NE(placement, nullptr);
    CAttributeOverrides* overrides = placement->GetOverrides();
    ASSERT_NE(overrides, nullptr);
    EXPECT_EQ(overrides->GetUseOwnAttributes(), 0);
    EXPECT_EQ(overrides->GetLineOverride().GetColorIndex(), 7);
    // The mask is compared as a whole: the picture sets no line type or width, so no bit but the
    // colour's may be on.
    EXPECT_EQ(overrides->GetLineOverride().GetMask(), CLineAttributeOverride::kColor);
    EXPECT_EQ(overrides->GetFillOverride().GetColorIndex(), 8);
    EXPECT_EQ(overrides->GetFillOverride().GetInteriorStyle(), 2);
    // Both bits are expected, though the colour comes from a standard element and the style from
    // an escape: the second must add to the mask, not replace it.
    EXPECT_EQ(overrides->GetFillOverride().GetMask(),
        CFillAttributeOverride::kColor | CFillAttributeOverride::kInteriorStyle);
    EXPECT_EQ(overrides->GetEdgeOverride().GetColorIndex(), 9);
    EXPECT_EQ(overrides->GetEdgeOverride().GetVisible(), 1);
    EXPECT_EQ(overrides->GetTextOverride().GetColorIndex(), 10);
}
