// Objects -> CGM writer -> reader and symbol parser -> objects, and writing what was read.
#include "graphics/attribute_overrides.h"
#include "graphics/cgm/cgm_memory_reader.h"
#include "graphics/cgm/cgm_memory_writer.h"
#include "graphics/ellipse_primitive.h"
#include "graphics/polygon_primitive.h"
#include "graphics/polygon_set_primitive.h"
#include "graphics/polyline_primitive.h"
#include "graphics/rectangle_primitive.h"
#include "graphics/symbol_definition.h"
#include "graphics/symbol_library.h"
#include "graphics/text_string_primitive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>

namespace {

using Bytes = std::vector<uint8_t>;
// One step of the 16-bit VDC grid, measured in the unit square, and the tolerance for coordinates.
// For example, 0.1 is 3276.7 steps and must be stored as a whole number; 3276 and 3277 are both
// within one step of it.
constexpr float kVdcUnit = 1.0f / 32767.0f;

// A symbol stream as the layer symbol library writes one: the unit square onto the full VDC
// extent, symbols expanded, no colour table, absolute widths, the symbol's faces as fonts.
Bytes WriteSymbolStream(CSymbolDefinition& symbol)
{
    CCgmMemoryWriter writer;
    writer.SetWorldRect({0, 0, 1, 1}, true);
    writer.SetDeviceRect({0, 0, 32767, 32767});
    writer.SetOption(kCgmOptionExpandSymbols, true);
    writer.SetOption(kCgmOptionColorTable, false);
    writer.BeginMetafile("", "");
    // The faces have to be known before the picture begins, because a metafile's font list belongs
    // to its descriptor, ahead of the pictures. Texts without attributes have no face to add.
    for (CGraphicObject& child : symbol.Children()) {
        if (auto* text = dynamic_cast<CTextPrimitiveBase*>(&child); text && text->GetTextAttributes())
            writer.AddFont(text->GetTextAttributes()->GetFaceName());
    }
    writer.BeginPicture(symbol.GetName());
    // The width modes are picture descriptor elements, so they are set between BeginPicture and
    // BeginPictureBody.
    writer.SetLineWidthMode(0);
    writer.SetEdgeWidthMode(0);
    writer.BeginPictureBody();
    RefPtr<CAttributeOverrides> own = MakeRef<CAttributeOverrides>();
    own->SetUseOwnAttributes(1);
    // Placed at the centre of the unit square with both scales at 1, the symbol keeps its own
    // coordinates. The comparisons of written and read points depend on that.
    writer.DrawSymbol(symbol, {0.5f, 0.5f}, 1.0f, 1.0f, own.get(), true);
    writer.EndPicture();
    writer.EndMetafile();
    EXPECT_EQ(writer.GetSinkError(), 0);
    return writer.Bytes();
}

// An ASSERT macro returns from the function it stands in, which therefore has to be void. It
// leaves this helper alone, so the calling test continues and has to look into the library for
// what was read.
void ReadSymbolStream(const Bytes& bytes, CSymbolLibrary& library)
{
    int result = 0;
    CCgmMemoryReader reader(bytes, &result);
    ASSERT_EQ(library.ParseMetafile(reader, true), 0);
}

template <typename T> T* Add(CSymbolDefinition& symbol, std::unique_ptr<T> child)
{
    // The plain pointer is taken before the move, which empties the unique_ptr. The symbol owns
    // the child from then on, and the pointer is for setting attributes while the symbol exists.
    T* raw = child.get();
    symbol.AddChild(std::move(child));
    return raw;
}

std::unique_ptr<CSymbolDefinition> SampleSymbol()
{
    // Each of the six kinds of primitive occurs once, and SymbolKeepsGeometryAttributesAndName
    // reaches them by position, 0 to 5. New ones belong at the end, or the casts there would meet
    // the wrong type.
    auto symbol = std::make_unique<CSymbolDefinition>("Kirche mit Turm", nullptr);
    const std::vector<FloatPoint> line = {{0.1f, 0.1f}, {0.9f, 0.2f}, {0.5f, 0.95f}};
    Add(*symbol, std::make_unique<CPolylinePrimitive>(line))
        ->SetLineAttributes(new CLineAttributes(2, 5, 3, 1));
    const std::vector<FloatPoint> ring = {{0.2f, 0.2f}, {0.8f, 0.2f}, {0.5f, 0.7f}, {0.2f, 0.2f}};
    auto* polygon = Add(*symbol, std::make_unique<CPolygonPrimitive>(ring));
    polygon->SetFillAttributes(new CFillAttributes(kInteriorSolid, 7, 1, 0, 0, 0));
    polygon->SetEdgeAttributes(new CEdgeAttributes(0, 2, 1, 1, 1));
    const std::vector<FloatPoint> rings
        = {{0, 0}, {0.4f, 0}, {0.4f, 0.4f}, {0, 0}, {0.6f, 0.6f}, {1, 0.6f}, {1, 1}, {0.6f, 1}, {0.6f, 0.6f}};
    // The points of both rings lie in one list and the counts divide it: 4 points for the closed
    // triangle and 5 for the closed square. Their sum must be the 9 points above, and each ring
    // repeats its first point.
    const std::vector<int> counts = {4, 5};
    auto* set = Add(*symbol, std::make_unique<CPolygonSetPrimitive>(rings, counts));
    set->SetFillAttributes(new CFillAttributes(kInteriorHatch, 9, 4, 1, 11, 0));
    set->SetEdgeAttributes(new CEdgeAttributes(8, 3, 2, 1, 1));
    auto* rectangle = Add(*symbol, std::make_unique<CRectanglePrimitive>(0.05f, 0.6f, 0.3f, 0.9f));
    rectangle->SetFillAttributes(new CFillAttributes(kInteriorHollow, 1, 1, 0, 0, 0));
    rectangle->SetEdgeAttributes(new CEdgeAttributes(1, 4, 1, 1, 1));
    auto* ellipse = Add(*symbol, std::make_unique<CEllipsePrimitive>(FloatRect {0.6f, 0.05f, 0.95f, 0.3f}));
    ellipse->SetFillAttributes(new CFillAttributes(kInteriorSolid, 12, 1, 0, 0, 0));
    ellipse->SetEdgeAttributes(new CEdgeAttributes(0, 1, 0, 1, 0));
    auto* text = Add(*symbol, std::make_unique<CTextStringPrimitive>("Ab|x|", FloatPoint {0.3f, 0.4f}));
    text->SetTextAttributes(
        new CTextAttributes("DejaVu Sans", 700, 1, 0.2f, 1.0f, 30.0f, 3, 0, 0, kAlignCentre, kAlignBaseline));
    return symbol;
}

void ExpectPointsNear(const std::vector<FloatPoint>& a, const std::vector<FloatPoint>& b)
{
    // Different sizes end the comparison here, so the loop cannot index past the end of the
    // shorter list.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_NEAR(a[i].x, b[i].x, kVdcUnit) << i;
        EXPECT_NEAR(a[i].y, b[i].y, kVdcUnit) << i;
    }
}

void ExpectBoxNear(const FloatRect& a, const FloatRect& b)
{
    EXPECT_NEAR(a.x0, b.x0, kVdcUnit);
    EXPECT_NEAR(a.y0, b.y0, kVdcUnit);
    EXPECT_NEAR(a.x1, b.x1, kVdcUnit);
    EXPECT_NEAR(a.y1, b.y1, kVdcUnit);
}

void ExpectEdgeEqual(const CEdgeAttributes* a, const CEdgeAttributes* b)
{
    EXPECT_EQ(a->GetType(), b->GetType());
    EXPECT_EQ(a->GetColorIndex(), b->GetColorIndex());
    EXPECT_EQ(a->GetWidth(), b->GetWidth());
    EXPECT_EQ(a->GetVisible(), b->GetVisible());
}

void ExpectFillEqual(const CFillAttributes* a, const CFillAttributes* b)
{
    EXPECT_EQ(a->GetInteriorStyle(), b->GetInteriorStyle());
    EXPECT_EQ(a->GetColorIndex(), b->GetColorIndex());
    // Of the sample's fills, the polygon set's is the one that gets past this return; the others
    // are solid or hollow.
    if (a->GetInteriorStyle() != kInteriorHatch)
        return; // hatch and background are kept for hatches only
    EXPECT_EQ(a->GetHatchIndex(), b->GetHatchIndex());
    EXPECT_EQ(a->GetOpaque(), b->GetOpaque());
    if (a->GetOpaque())
        EXPECT_EQ(a->GetBackgroundColorIndex(), b->GetBackgroundColorIndex());
}

std::vector<CGraphicObject*> Children(const CSymbolDefinition& symbol)
{
    // The pointers do not own the children, so the symbol must outlive the vector. The order is
    // that of the symbol, which allows children to be compared by index.
    std::vector<CGraphicObject*> out;
    for (CGraphicObject& child : symbol.Children())
        out.push_back(&child);
    return out;
}

} // namespace

TEST(CgmRoundTrip, SymbolKeepsGeometryAttributesAndName)
{
    const std::unique_ptr<CSymbolDefinition> original = SampleSymbol();
    CSymbolLibrary library;
    ReadSymbolStream(WriteSymbolStream(*original), library);
    ASSERT_EQ(library.GetCount(), 1);
    CSymbolDefinition* read = library.Find("Kirche mit Turm");
    ASSERT_TRUE(read);
    const auto a = Children(*original), b = Children(*read);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        // typeid applied to a reference to a polymorphic object gives the type of the actual
        // primitive, whereas on the stored pointers it would give CGraphicObject* for both sides
        // and prove nothing. The static casts below rely on these types matching.
        const CGraphicObject& x = *a[i];
        const CGraphicObject& y = *b[i];
        EXPECT_EQ(typeid(x), typeid(y)) << i;
    }

    auto* l0 = static_cast<CPolylinePrimitive*>(a[0]);
    auto* l1 = static_cast<CPolylinePrimitive*>(b[0]);
    ExpectPointsNear(l0->GetPoints(), l1->GetPoints());
    // The expected 2, 5 and 3 are the type, colour and width that SampleSymbol gave to its line.
    EXPECT_EQ(l1->GetLineAttributes()->GetType(), 2);
    EXPECT_EQ(l1->GetLineAttributes()->GetColorIndex(), 5);
    EXPECT_EQ(l1->GetLineAttributes()->GetWidth(), 3);

    auto* p0 = static_cast<CPolygonPrimitive*>(a[1]);
    auto* p1 = static_cast<CPolygonPrimitive*>(b[1]);
    ExpectPointsNear(p0->GetPoints(), p1->GetPoints());
    ExpectFillEqual(p0->GetFillAttributes(), p1->GetFillAttributes());
    ExpectEdgeEqual(p0->GetEdgeAttributes(), p1->GetEdgeAttributes());

    auto* s0 = static_cast<CPolygonSetPrimitive*>(a[2]);
    auto* s1 = static_cast<CPolygonSetPrimitive*>(b[2]);
    ExpectPointsNear(s0->GetPoints(), s1->GetPoints());
    EXPECT_EQ(s0->GetCounts(), s1->GetCounts());
    ExpectFillEqual(s0->GetFillAttributes(), s1->GetFillAttributes());
    EXPECT_EQ(s1->GetEdgeAttributes()->GetType(), 8); // one of the program's own line types

    auto* r0 = static_cast<CRectanglePrimitive*>(a[3]);
    auto* r1 = static_cast<CRectanglePrimitive*>(b[3]);
    ExpectBoxNear(r0->GetRect(), r1->GetRect());
    ExpectEdgeEqual(r0->GetEdgeAttributes(), r1->GetEdgeAttributes());

    auto* e0 = static_cast<CEllipsePrimitive*>(a[4]);
    auto* e1 = static_cast<CEllipsePrimitive*>(b[4]);
    ExpectBoxNear(e0->GetBox(), e1->GetBox());
    ExpectFillEqual(e0->GetFillAttributes(), e1->GetFillAttributes());

    auto* t0 = static_cast<CTextStringPrimitive*>(a[5]);
    auto* t1 = static_cast<CTextStringPrimitive*>(b[5]);
    EXPECT_EQ(*t1->GetText(), *t0->GetText());
    EXPECT_NEAR(t1->GetAnchor().x, t0->GetAnchor().x, kVdcUnit);
    EXPECT_NEAR(t1->GetAnchor().y, t0->GetAnchor().y, kVdcUnit);
    const CTextAttributes* ta = t0->GetTextAttributes();
    const CTextAttributes* tb = t1->GetTextAttributes();
    EXPECT_EQ(tb->GetFaceName(), ta->GetFaceName());
    EXPECT_EQ(tb->GetWeight(), 700);
    EXPECT_EQ(tb->GetItalic(), 1);
    EXPECT_EQ(tb->GetColorIndex(), 3);
    EXPECT_EQ(tb->GetHorizontalAlignment(), kAlignCentre);
    EXPECT_EQ(tb->GetVerticalAlignment(), kAlignBaseline);
    // The angle is not stored as a number of degrees. The CGM state keeps the character
    // orientation as four VDC components, so an angle derived from them carries a small rounding
    // error.
    EXPECT_NEAR(tb->GetAngle(), 30.0f, 0.05f);
    EXPECT_NEAR(tb->GetHeight(), ta->GetHeight(), 3 * kVdcUnit);

    FloatRect boxA {}, boxB {};
    original->GetBoundingBox(boxA);
    read->GetBoundingBox(boxB);
    ExpectBoxNear(boxA, boxB);
}

TEST(CgmRoundTrip, WritingWhatWasReadGivesTheSameBytes)
{
    const std::unique_ptr<CSymbolDefinition> original = SampleSymbol();
    const Bytes first = WriteSymbolStream(*original);
    CSymbolLibrary once;
    ReadSymbolStream(first, once);
    const Bytes second = WriteSymbolStream(*once.Find("Kirche mit Turm"));
    // Byte equality is stricter than the tolerance used for single coordinates: a shift of one
    // grid step on each save would pass there but not here. Coordinates already on the grid have
    // to be written as the same integers again.
    EXPECT_EQ(first, second);
    CSymbolLibrary twice;
    ReadSymbolStream(second, twice);
    EXPECT_EQ(WriteSymbolStream(*twice.Find("Kirche mit Turm")), second);
}

TEST(CgmRoundTrip, WidthOneSurvivesRepeatedSaves)
{
    auto symbol = std::make_unique<CSymbolDefinition>("w", nullptr);
    const std::vector<FloatPoint> line = {{0, 0}, {1, 1}};
    // Each width gets its own colour, width + 1, so the four lines differ in more than the value
    // under test.
    for (int width : {1, 2, 7, 25}) {
        Add(*symbol, std::make_unique<CPolylinePrimitive>(line))
            ->SetLineAttributes(new CLineAttributes(0, width + 1, width, 1));
    }
    // Declared outside the loop because it owns the symbol that current points to from the first
    // save on.
    std::unique_ptr<CSymbolLibrary> library;
    CSymbolDefinition* current = symbol.get();
    for (int save = 0; save < 3; ++save) {
        auto next = std::make_unique<CSymbolLibrary>();
        // The new library is filled while the old one still exists, since the symbol being written
        // lives in the old one. The move below destroys that one, so current has to be looked up
        // again right after it.
        ReadSymbolStream(WriteSymbolStream(*current), *next);
        library = std::move(next);
        current = library->Find("w");
        ASSERT_TRUE(current);
    }
    std::vector<int> widths;
    for (CGraphicObject* child : Children(*current))
        widths.push_back(static_cast<CPolylinePrimitive*>(child)->GetLineAttributes()->GetWidth());
    // The comparison covers order and number as well as values: a line that was lost or merged
    // with another would also show.
    EXPECT_EQ(widths, (std::vector<int> {1, 2, 7, 25}));
}

namespace {

// Texts "A" of these faces and height written as one symbol stream and read back: the text
// attributes of the read texts, in order (empty when the symbol did not read back whole).
std::vector<CTextAttributes> TextsReadBack(const std::vector<std::string>& faces, float height)
{
    CSymbolDefinition symbol("t", nullptr);
    for (const std::string& face : faces) {
        auto* text = Add(symbol, std::make_unique<CTextStringPrimitive>("A", FloatPoint {0.5f, 0.5f}));
        text->SetTextAttributes(
            new CTextAttributes(face, 400, 0, height, 1.0f, 0.0f, 1, 0, 0, kAlignLeft, kAlignBottom));
    }
    CSymbolLibrary library;
    ReadSymbolStream(WriteSymbolStream(symbol), library);
    // Attributes are returned as copies because the library, and the texts with it, is destroyed
    // when this function returns.
    std::vector<CTextAttributes> out;
    if (CSymbolDefinition* read = library.Find("t")) {
        for (CGraphicObject* child : Children(*read))
            out.push_back(*static_cast<CTextStringPrimitive*>(child)->GetTextAttributes());
    }
    return out;
}

} // namespace

TEST(CgmRoundTrip, TextHeightOfTheDefaultSizeIsKept)
{
    // A height that converts to exactly the writer's assumed default (one hundredth of the
    // extent) must still be written: the readers do not all assume that default.
    for (const char* face : {"DejaVu Sans", "No Such Face"}) {
        // 0.01 of the 32767 units is 327.67, the very height a new reader state starts with. A
        // writer that left the element out as redundant would depend on its reader assuming the
        // same.
        const std::vector<CTextAttributes> texts = TextsReadBack({face}, 0.01f);
        ASSERT_EQ(texts.size(), 1u) << face;
        EXPECT_NEAR(texts[0].GetHeight(), 0.01f, 3 * kVdcUnit) << face;
    }
}

TEST(CgmRoundTrip, FaceNamesLongerThanAFontListEntryKeepTheirFont)
{
    // The font list keeps 32 characters of a name; a longer face must still find its entry.
    const std::string longFace = "Abcdefghij Klmnopqrst Uvwxyzabcdefg"; // 35 characters
    // With a second face at the front of the list, a long name that ended up at the wrong entry
    // would show as "DejaVu Sans".
    const std::vector<CTextAttributes> texts = TextsReadBack({"DejaVu Sans", longFace}, 0.1f);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].GetFaceName(), "DejaVu Sans");
    // The last 3 of the 35 characters are lost in the file. What has to hold is that the text
    // still refers to the entry made from its own name.
    EXPECT_EQ(texts[1].GetFaceName(), longFace.substr(0, 32));
}
