/*
 * Feeds hand-built CGM byte streams to map layers and checks the features, geometry and drawing
 * calls that result. A test assembles a picture from element helpers, and Interpret reads it into
 * a layer while the fixture's device records the drawing and its monitor records the progress
 * reports. Afterwards FeatureAt and GeometryOf inspect what the layer kept, while Count inspects
 * what was drawn, so keeping and drawing are checked separately. Tests that need another clip
 * rectangle, a cancel or a closing program change the fixture before they call Interpret, because
 * the whole picture is read in that one call.
 */
#include "graphics/cgm/cgm_memory_reader.h"
#include "graphics/polygon_primitive.h"
#include "graphics/polygon_set_primitive.h"
#include "graphics/polyline_primitive.h"
#include "graphics/recording_device.h"
#include "mapmodel/label_text.h"
#include "mapmodel/labelled_symbol_instance.h"
#include "mapmodel/layers/layer_factory.h"
#include "mapmodel/layers/layer_symbol_library.h"
#include "mapmodel/layers/picture_interpreter.h"
#include "mapmodel/line_classification.h"
#include "mapmodel/map_feature_kinds.h"
#include "mapmodel/picture_symbol_classification.h"
#include "tests/mapmodel/fake_services.h"
#include "tests/mapmodel/layer_test_support.h"

#include <gtest/gtest.h>

using namespace layertest;
using cgmtest::Element;
using cgmtest::I16;
using cgmtest::Join;
using cgmtest::Str;

namespace {

// GoogleTest builds a new fixture for each test, so the device log and the monitor's counts start
// afresh and can be compared with absolute numbers.
class PictureInterpreter : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Pictures here use 16-bit coordinates, at most 32767 in size, so nothing falls outside
        // this rectangle unless a test narrows it.
        device.SetWorldRect({-100000, -100000, 100000, 100000}, true);
        map.view = &view;
    }

    // Interprets the bytes on the layer with picture coordinates as world coordinates.
    bool Interpret(CMapLayer& layer, const Bytes& bytes, CDrawObserver* observer = nullptr)
    {
        layer.SetMap(&map);
        int code = 0;
        CCgmMemoryReader reader(bytes, &code);
        // EXPECT is used because the ASSERT macros return without a value and cannot be used in a
        // function that returns bool.
        EXPECT_EQ(code, 0);
        return layer.InterpretPicture(reader, device, observer ? observer : &monitor, CDeviceTransform());
    }

    // Counts features from 0 in the order the iterator gives them, and returns null when the layer
    // has fewer than index + 1 of them.
    static CMapFeature* FeatureAt(CMapLayer& layer, int index)
    {
        CLayerChildIterator it(layer);
        CMapFeature* feature = it.Next();
        // The null test comes before the count, so a walk past the last feature stops there
        // instead of asking the iterator again.
        while (feature && index-- > 0)
            feature = it.Next();
        return feature;
    }
    // Takes the last child as the geometry. Null can mean either that the feature is missing or
    // that it has no geometry, so a test that expects null should also check the feature count
    // when the difference matters.
    static CGraphicObject* GeometryOf(CMapLayer& layer, int index)
    {
        CMapFeature* feature = FeatureAt(layer, index);
        return feature ? feature->Children().Tail() : nullptr;
    }
    int Count(const std::string& name) const
    {
        int n = 0;
        for (const auto& op : device.operations)
            n += op.name == name;
        return n;
    }

    // No helper passes the host on, yet changing its app affects the interpreter, so it has to
    // exist for as long as the layers work. Being declared first, it is constructed before the
    // other members and destroyed after them.
    fakes::FakeHost host;
    fakes::FakeMapView view;
    FakeLayerMap map;
    FakeMonitor monitor;
    CRecordingDevice device;
};

// A line classification of kind 0 whose only item draws in colour 77.
std::unique_ptr<CLineClassification> LinesInColor(int color)
{
    auto classification = std::make_unique<CLineClassification>();
    auto item = classification->CreateItem();
    // The cast is unchecked and relies on a line classification creating line styles as its items.
    static_cast<CLineStyle&>(*item).SetColorIndex(color);
    classification->InsertItemAt(0, std::move(item));
    return classification;
}

// Covers the plain case of a layer without classifications: object fields become feature fields,
// and attribute elements of the picture end up on the geometry.
TEST_F(PictureInterpreter, ObjectsBecomeFeaturesDrawnAsTheyEndWithThePicturesOwnAttributes)
{
    CMapLayer layer;
    // The colour element stands before the first object, so the test also shows that attributes
    // set outside an object reach the lines inside it.
    const Bytes picture = Picture({
        Element(5, 4, {63}), // LINE COLOUR 63
        BeginObject("road", "first"),
        KeyValue("17", "main"),
        Polyline({0, 0, 10, 0, 10, 10}),
        EndObject(),
        BeginObject("path"),
        Polyline({5, 5, 6, 6}),
        EndObject(),
    });
    EXPECT_TRUE(Interpret(layer, picture));

    // Asserted rather than expected, because the lines below dereference the feature without a
    // null check.
    ASSERT_EQ(layer.GetCount(), 2);
    CMapFeature* road = FeatureAt(layer, 0);
    EXPECT_EQ(road->GetName(), "road");
    EXPECT_EQ(road->GetDescription(), "first");
    EXPECT_EQ(road->GetKey(), "17");
    EXPECT_EQ(road->GetValue(), "main");
    auto* line = dynamic_cast<CPolylinePrimitive*>(GeometryOf(layer, 0));
    ASSERT_NE(line, nullptr);
    ASSERT_NE(line->GetLineAttributes(), nullptr);
    EXPECT_EQ(line->GetLineAttributes()->GetColorIndex(), 63);
    EXPECT_EQ(Count("DrawPolyline"), 2);
    // One report per object, with its box; the observer was told of the layer before and after.
    ASSERT_EQ(monitor.boxes.size(), 2u);
    // The points (0,0), (10,0) and (10,10) give the box from 0,0 to 10,10.
    EXPECT_EQ(monitor.boxes[0], (FloatRect {0, 0, 10, 10}));
    EXPECT_EQ(monitor.beforeLayer, 1);
    EXPECT_EQ(monitor.afterLayer, 1);
}

// The counterpart of the previous test: with a classification set, the line carries no attributes
// of its own, and the colour realised on the device is the item's 77 instead of the picture's 63.
TEST_F(PictureInterpreter, AClassifiedLayerIgnoresThePicturesAttributesAndDrawsWithItsItem)
{
    std::unique_ptr<CMapLayer> layer = CreateLayerOfKind(&map, kLineLayerKind, 1.0);
    CClassificationList list;
    list.InsertSorted(LinesInColor(77));
    // The classifications have to be in place before Interpret, since objects are both stored and
    // drawn during that call.
    layer->SetClassifications(list);
    const Bytes picture
        = Picture({Element(5, 4, {63}), BeginObject("road"), Polyline({0, 0, 10, 0}), EndObject()});
    EXPECT_TRUE(Interpret(*layer, picture));

    auto* line = dynamic_cast<CPolylinePrimitive*>(GeometryOf(*layer, 0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetLineAttributes(), nullptr);
    // The device may realise several lines, so the flag collects over the whole log and one match
    // is enough. The log is printed when none is found.
    bool drawnIn77 = false;
    for (const auto& op : device.operations)
        drawnIn77 |= op.name == "RealiseLine" && op.text.find("colour=77") != std::string::npos;
    EXPECT_TRUE(drawnIn77) << device.Log();
}

// Unlike line attributes on a classified line layer, the text attributes of the picture stay on
// the label here, so colour 9 is found although a classification is set.
TEST_F(PictureInterpreter, ATextLayerKeepsThePicturesTextAttributesEvenWithAClassification)
{
    std::unique_ptr<CMapLayer> layer = CreateLayerOfKind(&map, kTextLayerKind, 1.0);
    CClassificationList list;
    list.InsertSorted(std::make_unique<CClassification>());
    layer->SetClassifications(list);
    const Bytes picture = Picture({Element(5, 14, {9}), // TEXT COLOUR 9
        BeginObject("label"), TextElement(3, 4, "Town"), EndObject()});
    EXPECT_TRUE(Interpret(*layer, picture));

    auto* text = dynamic_cast<CLabelText*>(GeometryOf(*layer, 0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text->GetText(), "Town");
    EXPECT_EQ(text->GetAnchor(), (FloatPoint {3, 4}));
    ASSERT_NE(text->GetTextAttributes(), nullptr);
    EXPECT_EQ(text->GetTextAttributes()->GetColorIndex(), 9);
}

// Four objects cover a ring that is already closed, one that is open, and two shapes with too few
// points to keep: a polygon of two points and a line of one.
TEST_F(PictureInterpreter, PolygonsAreClosedAndDegenerateShapesDropped)
{
    CMapLayer layer;
    const Bytes picture = Picture({
        BeginObject("closed"),
        Polygon({0, 0, 4, 0, 4, 4, 0, 0}),
        EndObject(),
        BeginObject("open"),
        Polygon({0, 0, 4, 0, 4, 4, 0, 4}),
        EndObject(),
        BeginObject("two points"),
        Polygon({0, 0, 4, 4}),
        EndObject(),
        BeginObject("one point line"),
        Polyline({1, 1}),
        EndObject(),
    });
    EXPECT_TRUE(Interpret(layer, picture));

    auto* closed = dynamic_cast<CPolygonPrimitive*>(GeometryOf(layer, 0));
    auto* open = dynamic_cast<CPolygonPrimitive*>(GeometryOf(layer, 1));
    ASSERT_NE(closed, nullptr);
    ASSERT_NE(open, nullptr);
    // The last point already equals the first, (0,0), so none is added and the four points stay
    // four.
    EXPECT_EQ(closed->GetPoints().size(), 4u);
    // The open ring of four points gets a copy of its first point as the fifth. The size is
    // asserted because back() needs a point to return.
    ASSERT_EQ(open->GetPoints().size(), 5u);
    EXPECT_EQ(open->GetPoints().back(), (FloatPoint {0, 0}));
    // Four features are counted below, so these nulls mean missing geometry and not a missing
    // feature.
    EXPECT_EQ(GeometryOf(layer, 2), nullptr);
    EXPECT_EQ(GeometryOf(layer, 3), nullptr);
    EXPECT_EQ(layer.GetCount(), 4); // the objects stay, without geometry
}

// Each vertex is a triple of x, y and flag. In these pictures a flag of 3 on the last vertex
// closes the ring and 1 leaves it open. An open ring is dropped on its own, and a set left with no
// ring yields no geometry.
TEST_F(PictureInterpreter, PolygonSetRingsNeedTheirClosingFlag)
{
    CMapLayer layer;
    const Bytes picture = Picture({
        BeginObject("one ring kept"),
        PolygonSet({0, 0, 1, 4, 0, 1, 4, 4, 3, /* unclosed: */ 10, 10, 1, 12, 10, 1, 12, 12, 1}),
        EndObject(),
        BeginObject("no ring"),
        PolygonSet({0, 0, 1, 4, 0, 1, 4, 4, 1}),
        EndObject(),
    });
    EXPECT_TRUE(Interpret(layer, picture));

    auto* set = dynamic_cast<CPolygonSetPrimitive*>(GeometryOf(layer, 0));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetPoints().size(), 4u); // three points and the closing one
    EXPECT_EQ(GeometryOf(layer, 1), nullptr);
    FloatRect box {};
    FeatureAt(layer, 0)->GetBoundingBox(box);
    // The dropped ring reached up to 12,12, so a box that ends at 4,4 shows that none of its
    // points were kept.
    EXPECT_EQ(box, (FloatRect {0, 0, 4, 4}));
}

// The element holds the centre (10,10) and the diameter ends (14,10) and (10,7). They lie 4 away
// in x and 3 away in y, so the box runs from 10-4=6 to 14 across and from 10-3=7 to 13 upwards.
TEST_F(PictureInterpreter, EllipseBoxComesFromTheLargerConjugateDiameter)
{
    CMapLayer layer;
    EXPECT_TRUE(Interpret(layer,
        Picture(
            {BeginObject("e"), Element(4, 17, cgmtest::Points16({10, 10, 14, 10, 10, 7})), EndObject()})));
    FloatRect box {};
    ASSERT_NE(GeometryOf(layer, 0), nullptr);
    GeometryOf(layer, 0)->GetBoundingBox(box);
    EXPECT_EQ(box, (FloatRect {6, 7, 14, 13}));
}

TEST_F(PictureInterpreter, AnObjectOutsideTheClipRectangleIsKeptButNotDrawn)
{
    CMapLayer layer;
    // Replaces the wide rectangle from SetUp and has to come before Interpret, as drawing happens
    // while the picture is read. The object at 500 to 600 then lies wholly outside, and the one at
    // 5 to 6 inside.
    device.SetWorldRect({0, 0, 100, 100}, true);
    EXPECT_TRUE(Interpret(layer,
        Picture({BeginObject("far"), Polyline({500, 500, 600, 600}), EndObject(), BeginObject("near"),
            Polyline({5, 5, 6, 6}), EndObject()})));
    EXPECT_EQ(layer.GetCount(), 2);
    EXPECT_EQ(Count("DrawPolyline"), 1);
}

// The record holds two texts, size and angle, each ended or separated by a zero byte. It stands
// outside the objects and stays in force, so both a and b get 2.5 and 30.
TEST_F(PictureInterpreter, SizeTextsApplyToEveryLaterTextUntilReplaced)
{
    std::unique_ptr<CMapLayer> layer = CreateLayerOfKind(&map, kTextLayerKind, 1.0);
    // The zero byte is appended as a char because a string literal converted to std::string would
    // end at an embedded zero.
    const Bytes picture = Picture({
        AppData(3, std::string("2.5") + '\0' + "30"),
        BeginObject("a"),
        TextElement(0, 0, "A"),
        EndObject(),
        BeginObject("b"),
        TextElement(0, 0, "B"),
        EndObject(),
        AppData(3, std::string("4") + '\0'),
        BeginObject("c"),
        TextElement(0, 0, "C"),
        EndObject(),
    });
    EXPECT_TRUE(Interpret(*layer, picture));
    for (int i : {0, 1}) {
        EXPECT_TRUE(FeatureAt(*layer, i)->IsSizeGiven());
        EXPECT_FLOAT_EQ(FeatureAt(*layer, i)->GetSize(), 2.5f);
        EXPECT_FLOAT_EQ(FeatureAt(*layer, i)->GetAngle(), 30.0f);
    }
    EXPECT_FLOAT_EQ(FeatureAt(*layer, 2)->GetSize(), 4.0f);
    // The second record has nothing after its zero byte. It replaces the earlier pair as a whole,
    // so the angle of 30 does not carry over to c.
    EXPECT_FALSE(FeatureAt(*layer, 2)->IsAngleGiven());
}

// Objects can also be written as application data records: ENOS starts one, ENAB adds fields and
// ENOE ends it. ENOS separates its fields with ^, ENAB with zero bytes.
TEST_F(PictureInterpreter, LegacyRecordsNameAndDescribeObjects)
{
    CMapLayer layer;
    // Starting from a std::string makes each + append, so the zero bytes between and after the
    // fields survive.
    const std::string enab = std::string("ENAB_____") + "Well" + '\0' + "K1" + '\0' + "V1" + '\0' + '\0';
    const Bytes picture = Picture({
        AppData(27452, "ENOS__first^the description^rest"),
        AppData(27452, enab),
        Polyline({0, 0, 1, 1}),
        AppData(27452, "ENOE"),
        // Records with too few fields read safely.
        AppData(27452, "ENOS"),
        AppData(27452, "ENAB"),
        AppData(27452, "EN"),
        AppData(27452, "ENOE"),
    });
    EXPECT_TRUE(Interpret(layer, picture));
    // The short ENAB and EN records add no feature of their own; only the two ENOS and ENOE pairs
    // count.
    ASSERT_EQ(layer.GetCount(), 2);
    // The name comes from the ENAB record and not from the text "first" in ENOS, while the
    // description is still the one from ENOS.
    EXPECT_EQ(FeatureAt(layer, 0)->GetName(), "Well");
    EXPECT_EQ(FeatureAt(layer, 0)->GetDescription(), "the description");
    EXPECT_EQ(FeatureAt(layer, 0)->GetKey(), "K1");
    EXPECT_EQ(FeatureAt(layer, 0)->GetValue(), "V1");
    EXPECT_EQ(FeatureAt(layer, 1)->GetName(), "");
}

// Passing false to Picture makes the bytes stop without a proper end. The result is then false,
// but the finished object stays in the layer, so a caller must not take false to mean an empty
// layer.
TEST_F(PictureInterpreter, APictureThatJustEndsFailsAndKeepsWhatWasRead)
{
    CMapLayer layer;
    EXPECT_FALSE(Interpret(layer, Picture({BeginObject("a"), Polyline({0, 0, 1, 1}), EndObject()}, false)));
    EXPECT_EQ(layer.GetCount(), 1);
}

TEST_F(PictureInterpreter, TheMonitorsCancelStopsAfterTheCurrentObject)
{
    CMapLayer layer;
    // The monitor asks to stop at the second object. That object is still finished, kept and
    // drawn, and c is not read.
    monitor.stopAt = 2;
    EXPECT_FALSE(Interpret(layer,
        Picture({BeginObject("a"), Polyline({0, 0, 1, 1}), EndObject(), BeginObject("b"),
            Polyline({0, 0, 1, 1}), EndObject(), BeginObject("c"), Polyline({0, 0, 1, 1}), EndObject()})));
    EXPECT_EQ(layer.GetCount(), 2);
    EXPECT_EQ(Count("DrawPolyline"), 2);
}

// A closing program differs from a cancel: nothing is read at all, so not even the first object
// reaches the layer.
TEST_F(PictureInterpreter, WhileTheProgramClosesNothingIsRead)
{
    CMapLayer layer;
    host.app.closing = true;
    EXPECT_FALSE(Interpret(layer, Picture({BeginObject("a"), EndObject()})));
    EXPECT_EQ(layer.GetCount(), 0);
}

// Builds an element whose point i is (i % 1000, i / 1000). All points differ and x stays below
// 1000, so long lists still fit 16-bit coordinates and a lost or shifted point shows up in the
// values. The partition is the number of data bytes Element puts into one piece.
Bytes ManyPoints(int count, int elementClass, int id, size_t partition)
{
    Bytes points;
    for (int i = 0; i < count; ++i) {
        const Bytes p = cgmtest::Points16({i % 1000, i / 1000});
        points.insert(points.end(), p.begin(), p.end());
    }
    return Element(elementClass, id, points, partition);
}

// A point takes 4 bytes, so a 1001-byte partition ends one byte into its 251st point, and the
// reader has to join the halves. The second object has one point more than the limit and loses its
// geometry as a whole instead of being cut short.
TEST_F(PictureInterpreter, PointListsAcrossPartitionsAndBeyondTheBuffer)
{
    CMapLayer layer;
    // Partitions of 1001 bytes split points in the middle.
    const Bytes picture = Picture({BeginObject("long"), ManyPoints(5000, 4, 1, 1001), EndObject(),
        BeginObject("huge"), ManyPoints(int(kPictureMaxPoints) + 1, 4, 1, 32766), EndObject(),
        BeginObject("after"), Polyline({0, 0, 1, 1}), EndObject()});
    EXPECT_TRUE(Interpret(layer, picture));
    auto* line = dynamic_cast<CPolylinePrimitive*>(GeometryOf(layer, 0));
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->GetPoints().size(), 5000u);
    // Point 4999 is (4999 % 1000, 4999 / 1000) = (999, 4), which would differ if any earlier
    // partition had lost bytes.
    EXPECT_EQ(line->GetPoints()[4999], (FloatPoint {999, 4}));
    EXPECT_EQ(GeometryOf(layer, 1), nullptr);
    EXPECT_NE(GeometryOf(layer, 2), nullptr); // the rest of the picture is still read
}

// The limit counts the points read from the picture. The closing point comes on top, so the
// storage behind it needs room for kPictureMaxPoints + 1.
TEST_F(PictureInterpreter, AFullPolygonGetsItsClosingPoint)
{
    CMapLayer layer;
    EXPECT_TRUE(Interpret(
        layer, Picture({BeginObject("full"), ManyPoints(int(kPictureMaxPoints), 4, 7, 32766), EndObject()})));
    auto* polygon = dynamic_cast<CPolygonPrimitive*>(GeometryOf(layer, 0));
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(polygon->GetPoints().size(), kPictureMaxPoints + 1);
}

// One ring too many drops the whole set, not just the surplus ring, so no partly filled shape is
// left behind.
TEST_F(PictureInterpreter, RingSetsBeyondTheRingBufferAreDropped)
{
    CMapLayer layer;
    Bytes rings;
    for (size_t r = 0; r < kPictureMaxRings + 1; ++r) {
        // Three vertices as x, y, flag: (0,0) and (1,0) with 1, then (1,1) with 3 to close the
        // ring. Each ring would be valid by itself, so only their number can be the reason for the
        // drop.
        const Bytes ring = cgmtest::Points16({0, 0, 1, 1, 0, 1, 1, 1, 3});
        rings.insert(rings.end(), ring.begin(), ring.end());
    }
    EXPECT_TRUE(Interpret(layer, Picture({BeginObject("rings"), Element(4, 8, rings), EndObject()})));
    EXPECT_EQ(GeometryOf(layer, 0), nullptr);
}

// Attribute values out of range do not stop the reading, whereas an extent without area does.
TEST_F(PictureInterpreter, OddAttributeValuesGiveDefinedResults)
{
    CMapLayer layer;
    const Bytes picture = Picture({
        Element(5, 2, I16(-200)), // a line type beyond the program's own
        Element(5, 10, I16(40)), // a font index beyond the font list
        BeginObject("a"),
        Polyline({0, 0, 2, 2}),
        EndObject(),
        Element(2, 6, cgmtest::Points16({5, 5, 5, 5})), // a VDC EXTENT without area is a reader error
        BeginObject("b"),
        EndObject(),
    });
    // The reader error ends the picture before b begins, so the result is false and only a is in
    // the layer.
    EXPECT_FALSE(Interpret(layer, picture));
    EXPECT_EQ(layer.GetCount(), 1);
    auto* line = dynamic_cast<CPolylinePrimitive*>(GeometryOf(layer, 0));
    ASSERT_NE(line, nullptr);
    // The unknown line type falls back to 0 instead of being stored as -200.
    EXPECT_EQ(line->GetLineAttributes()->GetType(), 0);
    EXPECT_EQ(line->GetPoints()[1], (FloatPoint {2, 2}));
}

// INT32_MIN has no positive counterpart in 32 bits, so negating it in an int overflows. Line and
// edge types both have to be range-checked before such arithmetic, and both come out as 0.
TEST_F(PictureInterpreter, LineTypesOfTheWidestIndexesAreSolid)
{
    CMapLayer layer;
    // The precision element has to come first, because the reader takes the width of the following
    // indexes from it.
    const Bytes picture = Picture({
        Element(1, 6, I16(32)), // 32-bit indexes
        Element(5, 2, cgmtest::I32(INT32_MIN)),
        Element(5, 27, cgmtest::I32(INT32_MIN)),
        BeginObject("a"),
        Polyline({0, 0, 2, 2}),
        EndObject(),
        BeginObject("b"),
        Polygon({0, 0, 2, 0, 2, 2}),
        EndObject(),
    });
    EXPECT_TRUE(Interpret(layer, picture));
    auto* line = dynamic_cast<CPolylinePrimitive*>(GeometryOf(layer, 0));
    auto* polygon = dynamic_cast<CPolygonPrimitive*>(GeometryOf(layer, 1));
    ASSERT_NE(line, nullptr);
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(line->GetLineAttributes()->GetType(), 0);
    EXPECT_EQ(polygon->GetEdgeAttributes()->GetType(), 0);
}

// Encodes a drawing primitive as identifier, point count, points and text. The 2 counts two
// points: the position, and the scale packed as a second point, so x 5, y 5, scale 2 gives (5,5)
// and (2,2).
Bytes SymbolPlacement(int x, int y, int scale, std::string_view name)
{
    return Element(4, 10, Join({I16(-27483), I16(2), cgmtest::Points16({x, y, scale, scale}), Str(name)}));
}

// An unknown symbol name is not an error: the picture is read to its end and the feature stays
// without geometry.
TEST_F(PictureInterpreter, ALayerWithoutTheNamedSymbolAddsNoPlacement)
{
    std::unique_ptr<CMapLayer> layer = CreateLayerOfKind(&map, kFontSymbolLayerKind, 1.0);
    EXPECT_TRUE(
        Interpret(*layer, Picture({BeginObject("s"), SymbolPlacement(5, 5, 2, "missing"), EndObject()})));
    EXPECT_EQ(GeometryOf(*layer, 0), nullptr);
}

// The symbol comes from the classification item, so the name in the placement plays no part, and
// the label is the name of the object.
TEST_F(PictureInterpreter, PictureSymbolsTakeTheirPictureFromTheClassification)
{
    std::unique_ptr<CMapLayer> layer = CreateLayerOfKind(&map, kPictureSymbolLayerKind, 1.0);
    auto classification = std::make_unique<CPictureSymbolClassification>();
    auto item = classification->CreateItem();
    // The cast is unchecked and relies on this classification creating picture symbol styles as
    // its items.
    static_cast<CPictureSymbolStyle&>(*item).SetPictureName(std::string(kDefaultLayerSymbolName));
    classification->InsertItemAt(0, std::move(item));
    CClassificationList list;
    list.InsertSorted(std::move(classification));
    layer->SetClassifications(list);
    EXPECT_TRUE(Interpret(
        *layer, Picture({BeginObject("well"), SymbolPlacement(50, 60, 2, "ignored"), EndObject()})));

    auto* placement = dynamic_cast<CLabelledSymbolInstance*>(GeometryOf(*layer, 0));
    ASSERT_NE(placement, nullptr);
    EXPECT_EQ(placement->GetText(), "well");
    ASSERT_NE(placement->GetSymbol(), nullptr);
    EXPECT_EQ(placement->GetSymbol()->GetName(), kDefaultLayerSymbolName);
    FloatPoint position;
    EXPECT_EQ(placement->GetPosition(position), (FloatPoint {50, 60}));
    // One placement leads to one drawn symbol, so the object is not drawn a second time when it
    // ends.
    EXPECT_EQ(Count("DrawSymbol"), 1);
}

} // namespace
