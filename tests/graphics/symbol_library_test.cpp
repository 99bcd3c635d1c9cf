// Symbol libraries: the list with its find cache, and symbols built from CGM metafiles.
#include "graphics/cgm/cgm_memory_reader.h"
#include "graphics/cgm/cgm_private_records.h"
#include "graphics/ellipse_primitive.h"
#include "graphics/line_attributes.h"
#include "graphics/polygon_primitive.h"
#include "graphics/polygon_set_primitive.h"
#include "graphics/polyline_primitive.h"
#include "graphics/rectangle_primitive.h"
#include "graphics/symbol_definition.h"
#include "graphics/symbol_library.h"
#include "graphics/text_attributes.h"
#include "graphics/text_string_primitive.h"
#include "tests/graphics/cgm_test_bytes.h"
#include "tests/main/test_support.h"

#include <gtest/gtest.h>

using namespace cgmtest;

namespace {

// Coordinates in these files are 16-bit, and the largest, 32767, maps to 1.0 in the symbol's unit
// square.
constexpr double kUnit = 1.0 / 32767.0;

// The signature is the metafile description, element 1/2. The real precision of 0, 9, 23 announces
// 32-bit floating point, which the F32 parameters in later tests depend on, and 1/8 sets colour
// indices to 16 bits.
Bytes Header(bool signature = true)
{
    return Join({Element(0, 1, Str("lib")), Element(1, 1, I16(1)),
        Element(1, 2, Str(signature ? "MapDesk symbol library 1" : "Some other picture")),
        Element(1, 5, Join({I16(0), I16(9), I16(23)})), Element(1, 8, I16(16))});
}

// The body goes in after BEGIN PICTURE BODY (0/4). Elements that belong to the picture descriptor
// must stand before it, so a test that needs one puts its picture together by hand.
Bytes Picture(const std::string& name, const Bytes& body)
{
    return Join({Element(0, 3, Str(name)), Element(0, 4), body, Element(0, 5)});
}

Bytes Metafile(const Bytes& pictures, bool signature = true)
{
    return Join({Header(signature), pictures, Element(0, 2)});
}

struct Parsed {
    CSymbolLibrary library;
    // Starts at a value that none of the tests expects, so it can't pass for a result.
    int code = 1;
};

// The result lives on the heap so that the library keeps one address, since its symbols point back
// to it as their owner. The int given to the reader is not looked at; the code is what
// ParseMetafile returns.
std::unique_ptr<Parsed> Parse(const Bytes& bytes, bool signatureAccepted = false)
{
    auto out = std::make_unique<Parsed>();
    int result = 0;
    CCgmMemoryReader reader(bytes, &result);
    out->code = out->library.ParseMetafile(reader, signatureAccepted);
    return out;
}

// The pointers are borrowed from the symbol and stay good only while it lives, so callers keep the
// Parsed object around. They come in the order of the symbol's child list.
std::vector<CGraphicObject*> Children(CSymbolDefinition* symbol)
{
    std::vector<CGraphicObject*> out;
    for (CGraphicObject& child : symbol->Children())
        out.push_back(&child);
    return out;
}

} // namespace

TEST(SymbolLibrary, AddFindRemove)
{
    CSymbolLibrary library;
    auto* a = new CSymbolDefinition("Kirche", nullptr);
    auto* b = new CSymbolDefinition("Ärztehaus", nullptr);
    // Add takes over the new symbol: the count is 1 afterwards and the test never deletes it.
    library.Add(a);
    library.Add(b);
    EXPECT_EQ(library.GetCount(), 2);
    EXPECT_EQ(a->GetOwner(), &library);
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ(library.Find("KIRCHE"), a);
    EXPECT_EQ(library.Find("kirche"), a); // from the cache
    // Case is ignored beyond ASCII as well: the small umlaut finds the name stored with the
    // capital one.
    EXPECT_EQ(library.Find("ärztehaus"), b);
    EXPECT_EQ(library.Find("Schule"), nullptr);

    CSymbolLibraryIterator it(library);
    // Symbols come out in the order they were added, and a null pointer marks the end.
    EXPECT_EQ(it.Next(), a);
    EXPECT_EQ(it.Next(), b);
    EXPECT_EQ(it.Next(), nullptr);

    // A placement keeps a removed symbol alive; the library lets go of it.
    RefPtr<CSymbolDefinition> held(b);
    // With the reference in held the count was 2, so the library's release leaves 1 and b can
    // still be examined below.
    EXPECT_EQ(library.Remove(b), 1);
    EXPECT_EQ(library.Find("Ärztehaus"), nullptr); // the cache was cleared
    EXPECT_EQ(b->GetOwner(), nullptr);
    EXPECT_EQ(b->GetRefCount(), 1);
    // Removing a symbol that is no longer in the list returns 0 and must leave the count held by
    // the placement alone.
    EXPECT_EQ(library.Remove(b), 0);
    EXPECT_EQ(library.Remove(a), 1); // the only symbol: the library is empty
    EXPECT_EQ(library.GetCount(), 0);
    EXPECT_EQ(CSymbolLibraryIterator(library).Next(), nullptr);
    EXPECT_EQ(library.Remove(a), 0);
}

TEST(SymbolLibrary, SymbolsOutliveTheirLibrary)
{
    RefPtr<CSymbolDefinition> held;
    {
        CSymbolLibrary library;
        library.Add(new CSymbolDefinition("a", nullptr));
        library.Add(new CSymbolDefinition("b", nullptr));
        // The library still holds its own reference here, so b has two until the block ends.
        held.reset(library.Find("b"));
    }
    // The library's destructor must clear the owner of a surviving symbol, which would otherwise
    // point at a destroyed library.
    EXPECT_EQ(held->GetOwner(), nullptr);
    EXPECT_EQ(held->GetRefCount(), 1);
}

TEST(SymbolLibrary, SignatureIsRequiredFromFiles)
{
    const Bytes picture = Picture("a", Element(4, 1, Points16({0, 0, 100, 100})));
    auto without = Parse(Metafile(picture, false));
    // A missing signature ends the parse with -4 before any symbol is added, although the picture
    // itself is well formed.
    EXPECT_EQ(without->code, -4);
    EXPECT_EQ(without->library.GetCount(), 0);
    auto with = Parse(Metafile(picture, true));
    EXPECT_EQ(with->code, 0);
    EXPECT_EQ(with->library.GetCount(), 1);
    // Layer streams carry no signature and are parsed with it accepted.
    auto stream = Parse(Metafile(picture, false), true);
    EXPECT_EQ(stream->code, 0);
    EXPECT_EQ(stream->library.GetCount(), 1);
}

TEST(SymbolLibrary, FileConstructorResults)
{
    testsupport::ScratchDir dir;
    testsupport::WriteBytes(
        dir / "good.cgm", Metafile(Picture("dot", Element(4, 11, Points16({0, 0, 5, 5})))));
    testsupport::WriteBytes(dir / "plain.cgm", Metafile(Picture("dot", {}), false));
    // Starting at 1 shows that the constructor really writes the 0 for success.
    int result = 1;
    CSymbolLibrary good((dir / "good.cgm").string(), &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(good.GetCount(), 1);
    EXPECT_EQ(*good.GetFileName(), (dir / "good.cgm").string());
    CSymbolLibrary plain((dir / "plain.cgm").string(), &result);
    // The failures can be told apart by their codes: -4 for a file without the signature, -2 for a
    // missing file and -3 for a directory.
    EXPECT_EQ(result, -4);
    CSymbolLibrary missing((dir / "none.cgm").string(), &result);
    EXPECT_EQ(result, -2);
    CSymbolLibrary folder(dir.Path().string(), &result);
    EXPECT_EQ(result, -3);
}

TEST(SymbolLibrary, PrimitivesInTheUnitSquare)
{
    // Seven elements give six children, because the polygon with two distinct points is dropped.
    // The others keep their file order, which the indices below rely on.
    const Bytes body = Join({
        Element(4, 1, Points16({0, 0, 32767, 16383})),
        Element(4, 7, Points16({0, 0, 100, 0, 100, 100, 0, 0})), // closed already
        Element(4, 7, Points16({0, 0, 100, 0, 100, 100})), // closed by the parser
        Element(4, 7, Points16({0, 0, 100, 0})), // two distinct points: skipped
        Element(4, 11, Points16({200, 300, 100, 50})),
        Element(4, 17, Points16({10, 10, 14, 10, 10, 12})),
        Element(4, 4, Join({Points16({50, 60}), I16(1), Str("|name|")})),
    });
    auto parsed = Parse(Metafile(Picture("s", body)));
    ASSERT_EQ(parsed->code, 0);
    CSymbolDefinition* s = parsed->library.Find("s");
    ASSERT_TRUE(s);
    const auto children = Children(s);
    ASSERT_EQ(children.size(), 6u);
    auto* line = dynamic_cast<CPolylinePrimitive*>(children[0]);
    ASSERT_TRUE(line);
    EXPECT_FLOAT_EQ(line->GetPoints()[1].x, 1.0f);
    // The scale is the same for both axes: 16383 / 32767 is about 0.499985.
    EXPECT_FLOAT_EQ(line->GetPoints()[1].y, float(16383 * kUnit));
    // Both polygons end with 4 points. The first already repeats its start and gets no extra
    // point; the second has three corners and gains the closing one.
    EXPECT_EQ(dynamic_cast<CPolygonPrimitive*>(children[1])->GetCount(), 4);
    EXPECT_EQ(dynamic_cast<CPolygonPrimitive*>(children[2])->GetCount(), 4);
    ASSERT_TRUE(dynamic_cast<CRectanglePrimitive*>(children[3]));
    auto* ellipse = dynamic_cast<CEllipsePrimitive*>(children[4]);
    ASSERT_TRUE(ellipse);
    const FloatRect e = ellipse->GetBox();
    // The ellipse is given by its centre 10,10 and the ends of two conjugate diameters, 14,10 and
    // 10,12. The half axes are therefore 4 and 2, and the box runs from 6 to 14 and from 8 to 12.
    EXPECT_NEAR(e.x0, 6 * kUnit, 1e-9);
    EXPECT_NEAR(e.y0, 8 * kUnit, 1e-9);
    EXPECT_NEAR(e.x1, 14 * kUnit, 1e-9);
    EXPECT_NEAR(e.y1, 12 * kUnit, 1e-9);
    auto* text = dynamic_cast<CTextStringPrimitive*>(children[5]);
    ASSERT_TRUE(text);
    // The bars are part of the text and must come through the parser untouched.
    EXPECT_EQ(*text->GetText(), "|name|");
    EXPECT_FLOAT_EQ(text->GetAnchor().x, float(50 * kUnit));
    FloatRect box {};
    s->GetBoundingBox(box);
    // The polyline reaches furthest right, to 32767, so it sets the right edge of the whole
    // symbol.
    EXPECT_FLOAT_EQ(box.x1, 1.0f);
}

TEST(SymbolLibrary, PolygonSetRings)
{
    // A polygon set gives each point a flag. Flags 2 and 3 both close the current ring, and 1 lets
    // it go on.
    const auto triple = [](int x, int y, int flag) { return Join({I16(x), I16(y), I16(flag)}); };
    const Bytes set = Join({triple(0, 0, 1), triple(10, 0, 1), triple(10, 10, 3), // ring 1
        triple(5, 5, 2), // a lone closing point
        triple(20, 20, 1), triple(30, 20, 1), triple(30, 30, 2), // ring 2
        triple(40, 40, 1), triple(50, 50, 1)}); // no closing flag
    auto parsed = Parse(Metafile(Picture("s", Element(4, 8, set))));
    const auto children = Children(parsed->library.Find("s"));
    ASSERT_EQ(children.size(), 1u);
    auto* polygons = dynamic_cast<CPolygonSetPrimitive*>(children[0]);
    ASSERT_TRUE(polygons);
    // Each ring has three corners plus a closing point. The lone closing point and the ring left
    // open at the end are dropped without ending the parse.
    EXPECT_EQ(polygons->GetCounts(), (std::vector<int> {4, 4}));
    EXPECT_FLOAT_EQ(polygons->GetPoints()[3].x, 0.0f); // closed by its first point
    // Ring 2 starts right behind ring 1's four points, so the dropped point at 5,5 has left no gap
    // in the array.
    EXPECT_FLOAT_EQ(polygons->GetPoints()[4].x, float(20 * kUnit));
}

TEST(SymbolLibrary, OversizedElementsAreDropped)
{
    // 2049 two-point rings: one too many.
    Bytes rings;
    for (int i = 0; i < 2049; ++i)
        rings = Join({rings, I16(i), I16(0), I16(1), I16(i), I16(5), I16(3)});
    // 16385 points across partitions: one too many; 16384 are taken.
    Bytes points, fewer;
    // Each point takes 4 bytes, so these lists come to about 64 KB. One partition of a binary CGM
    // element holds at most 32767 bytes, so the reader has to join several.
    for (int i = 0; i < 16385; ++i) {
        points = Join({points, I16(i % 30000), I16(1)});
        if (i < 16384)
            fewer = Join({fewer, I16(i % 30000), I16(1)});
    }
    // The two oversized elements come first, so the polyline after them also shows that the parser
    // finds its place again after dropping one.
    const Bytes body = Join({Element(4, 8, rings), Element(4, 1, points), Element(4, 1, fewer)});
    auto parsed = Parse(Metafile(Picture("s", body)));
    // Dropping an element that is too big is no error: the parse still returns 0.
    EXPECT_EQ(parsed->code, 0);
    const auto children = Children(parsed->library.Find("s"));
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(dynamic_cast<CPolylinePrimitive*>(children[0])->GetCount(), 16384);
}

TEST(SymbolLibrary, AttributesAndTheirSharing)
{
    // Attribute elements are modal: each one holds for the primitives after it until it is set
    // again. A primitive must therefore keep the values in force when it was read, and not follow
    // later changes.
    const Bytes body = Join({
        Element(5, 4, I16(7)),
        Element(5, 2, I16(-3)),
        Element(4, 1, Points16({0, 0, 1, 1})),
        Element(5, 4, I16(9)), // the first polyline keeps colour 7
        Element(5, 2, I16(3)),
        Element(2, 3, I16(0)),
        Element(4, 1, Points16({0, 0, 2, 2})),
        Element(5, 22, I16(3)),
        Element(5, 23, I16(20)),
        Element(5, 24, I16(0)), // outside 1-6: hatch 1
        Element(5, 30, I16(1)),
        Element(3, 4, I16(0)),
        Element(3, 3, I16(33)),
        Element(4, 11, Points16({0, 0, 5, 5})),
    });
    auto parsed = Parse(Metafile(Picture("s", body)));
    const auto children = Children(parsed->library.Find("s"));
    ASSERT_EQ(children.size(), 3u);
    const CLineAttributes* first = dynamic_cast<CPolylinePrimitive*>(children[0])->GetLineAttributes();
    const CLineAttributes* second = dynamic_cast<CPolylinePrimitive*>(children[1])->GetLineAttributes();
    EXPECT_EQ(first->GetColorIndex(), 7);
    EXPECT_EQ(first->GetType(), 0); // private line type -3: solid
    EXPECT_EQ(second->GetColorIndex(), 9);
    // Line type 3 in the file is type 2 in the attributes, as the library counts from 0 for solid.
    EXPECT_EQ(second->GetType(), 2);
    auto* rectangle = dynamic_cast<CRectanglePrimitive*>(children[2]);
    const CFillAttributes* fill = rectangle->GetFillAttributes();
    EXPECT_EQ(fill->GetInteriorStyle(), kInteriorHatch);
    EXPECT_EQ(fill->GetColorIndex(), 20);
    EXPECT_EQ(fill->GetHatchIndex(), 1);
    // The file says transparency 0, and the attribute holds the opposite sense, so opaque is 1.
    // The auxiliary colour 33 becomes the background of the hatch.
    EXPECT_EQ(fill->GetOpaque(), 1);
    EXPECT_EQ(fill->GetBackgroundColorIndex(), 33);
    EXPECT_EQ(rectangle->GetEdgeAttributes()->GetVisible(), 1);
}

TEST(SymbolLibrary, WidthsSurviveTheAbsoluteUnit)
{
    // 13 VDC units at 254/32767 mm each are 1.0 of our tenth-millimetre widths.
    const Bytes body
        = Join({Element(2, 3, I16(0)), Element(5, 3, I16(13)), Element(4, 1, Points16({0, 0, 1, 1}))});
    // The scaling mode (2/1) is a picture descriptor element and has to stand before 0/4, so
    // Picture() can't be used here. Its first value, 1, selects metric scaling and the second
    // gives the millimetres per unit.
    const Bytes picture = Join({Element(0, 3, Str("w")),
        Element(2, 1, Join({I16(1), F32(254.0f / 32767.0f)})), Element(0, 4), body, Element(0, 5)});
    auto parsed = Parse(Metafile(picture));
    const auto children = Children(parsed->library.Find("w"));
    ASSERT_EQ(children.size(), 1u);
    const CLineAttributes* line = dynamic_cast<CPolylinePrimitive*>(children[0])->GetLineAttributes();
    // 13 * 254 / 32767 is about 0.1008 mm, or 1.008 tenths, which is stored as 1. Width mode 0 in
    // the body means absolute widths, hence the length mode.
    EXPECT_EQ(line->GetWidth(), 1);
    EXPECT_EQ(line->GetWidthMode(), kWidthLength);
}

TEST(SymbolLibrary, TextAttributes)
{
    // The font list belongs to the metafile descriptor and so goes between the header and the
    // first picture. Font indices count from 1, so index 2 picks DejaVu Sans.
    const Bytes fonts = Element(1, 13, Join({Str("Liberation Serif"), Str("DejaVu Sans")}));
    const Bytes body = Join({
        Element(5, 10, I16(2)),
        Element(5, 15, I16(3276)),
        Element(5, 16, Points16({-1, 0, 0, 1})), // base vector straight up: 90 degrees
        Element(5, 18, Join({I16(3), I16(1), F32(0), F32(0)})),
        Element(6, 1,
            Join({I16(kCgmPrivateEscapeId), Str(FormatCgmEscapeRecord(CgmEscapeKind::kWeight, 700) + '\0')})),
        Element(6, 1,
            Join({I16(kCgmPrivateEscapeId), Str(FormatCgmEscapeRecord(CgmEscapeKind::kItalic, 1) + '\0')})),
        Element(4, 4, Join({Points16({0, 0}), I16(1), Str("A")})),
        Element(5, 10, I16(0)),
        Element(4, 4, Join({Points16({0, 0}), I16(1), Str("B")})),
    });
    const Bytes file = Join({Header(), fonts, Picture("t", body), Element(0, 2)});
    auto parsed = Parse(file);
    const auto children = Children(parsed->library.Find("t"));
    ASSERT_EQ(children.size(), 2u);
    const CTextAttributes* a = dynamic_cast<CTextStringPrimitive*>(children[0])->GetTextAttributes();
    EXPECT_EQ(a->GetFaceName(), "DejaVu Sans");
    EXPECT_NEAR(a->GetHeight(), 3276 * kUnit, 1e-7); // a file: the height is taken as it stands
    // The orientation element gives the up vector -1,0 and then the base vector 0,1; the angle is
    // the direction of the base vector, counted from the x axis.
    EXPECT_FLOAT_EQ(a->GetAngle(), 90.0f);
    EXPECT_EQ(a->GetHorizontalAlignment(), kAlignRight);
    EXPECT_EQ(a->GetVerticalAlignment(), kAlignTop);
    // Weight and italic come from the two private escape records read before the text, and hold
    // for it like ordinary attributes.
    EXPECT_EQ(a->GetWeight(), 700);
    EXPECT_EQ(a->GetItalic(), 1);
    // TEXT FONT INDEX 0: the default face, the first of the font list.
    const CTextAttributes* b = dynamic_cast<CTextStringPrimitive*>(children[1])->GetTextAttributes();
    EXPECT_EQ(b->GetFaceName(), "Liberation Serif");
}

TEST(SymbolLibrary, BadFilesEndTheParseAndKeepWhatWasRead)
{
    const Bytes good = Picture("one", Element(4, 1, Points16({0, 0, 9, 9})));
    Bytes file = Metafile(Join({good, Picture("two", Element(4, 1, Points16({0, 0, 9, 9})))}));
    // The last 12 bytes are END METAFILE and END PICTURE, 2 bytes each, and the 8 bytes of
    // polyline points. What is left ends right after the polyline's element header.
    file.resize(file.size() - 12); // cut inside the second picture
    auto parsed = Parse(file);
    EXPECT_EQ(parsed->code, 0);
    // The second symbol counts although its picture was never finished, and the cut does not turn
    // the result into an error.
    EXPECT_EQ(parsed->library.GetCount(), 2);
    EXPECT_EQ(Children(parsed->library.Find("one")).size(), 1u);
    // Primitives before the signature stop the parse.
    auto early = Parse(Join({Element(0, 1), Element(4, 1, Points16({0, 0, 1, 1})), Header(), good}));
    EXPECT_EQ(early->code, -4);
    EXPECT_EQ(early->library.GetCount(), 0);
}

TEST(SymbolLibrary, PictoolListsSymbolsAndFailsOnBadFiles)
{
    // The test runs the built program, so pictool has to be in the binary directory beforehand.
    const std::string tool = std::string(MAPDESK_BIN_DIR) + "/pictool";
    testsupport::ScratchDir dir;
    const Bytes two = Join({Picture("dot", Element(4, 11, Points16({0, 0, 32767, 16383}))),
        Picture("line", Element(4, 1, Points16({0, 0, 100, 100})))});
    testsupport::WriteBytes(dir / "good.cgm", Metafile(two));
    Bytes cut = Metafile(two);
    cut.resize(cut.size() - 10); // inside the second picture's POLYLINE, the picture begun
    testsupport::WriteBytes(dir / "cut.cgm", cut);
    testsupport::WriteBytes(dir / "plain.cgm", Metafile(two, false));
    // An element outside the profile (class 9) after the first picture.
    testsupport::WriteBytes(
        dir / "foreign.cgm", Metafile(Join({Picture("dot", {}), Element(9, 1), Picture("late", {})})));
    struct Case {
        const char* file;
        const char* flag;
        // The symbol count expected in the tool's closing line, or -1 where that line is not
        // checked.
        int symbols;
        bool ok;
        const char* message;
    };
    const Case cases[] = {
        {"good.cgm", "", 2, true, ""},
        {"plain.cgm", "", 0, false, "not a symbol library"},
        {"plain.cgm", "--stream ", 2, true, ""}, // layer streams carry no signature
        {"cut.cgm", "", 2, false, "the file ends inside an element (-1)"},
        {"foreign.cgm", "", 1, false, "element 9/1: an element outside the accepted set (-4)"},
        {"none.cgm", "", -1, false, "no such file (-7)"},
    };
    for (const Case& c : cases) {
        std::string out;
        // Standard error is merged into the output, so messages and listing can be searched in one
        // string.
        const int status
            = testsupport::RunCommand(tool + " symbols " + c.flag + (dir / c.file).string() + " 2>&1", &out);
        // The exit status and the listing are independent: the cut file still lists 2 symbols but
        // must end with a failure.
        EXPECT_EQ(status == 0, c.ok) << c.file << "\n" << out;
        if (c.symbols >= 0)
            EXPECT_NE(out.find("-- " + std::to_string(c.symbols) + " symbols\n"), std::string::npos)
                << c.file << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.file << "\n" << out;
    }
    std::string out;
    ASSERT_EQ(testsupport::RunCommand(tool + " symbols " + (dir / "good.cgm").string(), &out), 0);
    // The rectangle's far corner 32767,16383 is printed in unit-square coordinates as 1 and
    // 0.499985.
    EXPECT_NE(out.find("dot\t1 children\t(0,0)-(1,0.499985)\n"), std::string::npos) << out;
    // render draws what it read of a bad file, and says the file is bad.
    const std::string png = (dir / "cut.png").string();
    EXPECT_NE(testsupport::RunCommand(
                  tool + " render " + (dir / "cut.cgm").string() + " " + png + " 40 30 2>&1", &out),
        0);
    EXPECT_NE(out.find("the file ends inside an element (-1)"), std::string::npos) << out;
    // The picture has to be looked for before the next command, which writes to the same path from
    // the good file.
    EXPECT_TRUE(std::filesystem::exists(png));
    EXPECT_EQ(
        testsupport::RunCommand(tool + " render " + (dir / "good.cgm").string() + " " + png + " 40 30"), 0);
}
