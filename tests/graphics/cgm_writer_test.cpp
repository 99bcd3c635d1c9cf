// The CGM writer: the profile it writes, attributes on change, private records, and round trips
// through the reader and the symbol parser.
#include "graphics/attribute_overrides.h"
#include "graphics/cgm/cgm_memory_reader.h"
#include "graphics/cgm/cgm_memory_writer.h"
#include "graphics/cgm/cgm_parameter_cursor.h"
#include "graphics/cgm/cgm_private_records.h"
#include "graphics/ellipse_primitive.h"
#include "graphics/polygon_primitive.h"
#include "graphics/polygon_set_primitive.h"
#include "graphics/polyline_primitive.h"
#include "graphics/rectangle_primitive.h"
#include "graphics/symbol_definition.h"
#include "graphics/symbol_instance.h"
#include "graphics/symbol_library.h"
#include "graphics/text_string_primitive.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Bytes = std::vector<uint8_t>;

// One element as the reader returned it, holding its own copies of the parameter bytes and the
// decoding state, so a test can walk the list after the reader has gone. A cursor built from
// parameters and state together decodes the values; pairing the bytes with another element's state
// could read them at the wrong precision.
struct ElementRecord {
    int elementClass;
    int id;
    Bytes parameters; // every partition joined
    CgmReaderState state; // the state the parameters were encoded under
    bool Is(int c, int i) const { return elementClass == c && id == i; }
};

// Decodes a byte stream into a flat list until the reader reports the end of the source. Any other
// code that is not kCgmOk is recorded as a test failure and ends the loop, so the caller still
// gets the elements read up to that point.
std::vector<ElementRecord> ReadElements(const Bytes& bytes)
{
    std::vector<ElementRecord> out;
    int result = 0;
    CCgmMemoryReader reader(bytes, &result);
    for (;;) {
        // Copied by value before the read, because reading an element can itself change the state,
        // as a precision element does. The parameters must be decoded under the settings in force
        // before that change.
        const CgmReaderState before = reader.State();
        const int code = reader.ReadElement();
        if (code == kCgmSourceEnded)
            break;
        EXPECT_EQ(code, kCgmOk) << reader.ElementClass() << "/" << reader.ElementId();
        if (code != kCgmOk)
            break;
        ElementRecord e {reader.ElementClass(), reader.ElementId(), {}, before};
        e.parameters.assign(reader.Parameters(), reader.Parameters() + reader.ParameterLength());
        // Parameters() and ParameterLength() describe the current partition only, so the first one
        // is stored before the loop and each continuation is appended in order. A value that
        // straddles two partitions then lies in one unbroken run.
        while (reader.MorePartitions()) {
            EXPECT_EQ(reader.ReadContinuation(), kCgmOk);
            e.parameters.insert(
                e.parameters.end(), reader.Parameters(), reader.Parameters() + reader.ParameterLength());
        }
        out.push_back(std::move(e));
    }
    return out;
}

int Count(const std::vector<ElementRecord>& elements, int c, int id)
{
    return int(
        std::count_if(elements.begin(), elements.end(), [&](const ElementRecord& e) { return e.Is(c, id); }));
}

// Elements of the picture body only (after BEGIN PICTURE BODY).
std::vector<ElementRecord> Body(const std::vector<ElementRecord>& all)
{
    // Finds the first BEGIN PICTURE BODY and returns what follows it, up to the end of the stream.
    // END PICTURE and END METAFILE are therefore in the result, as a second picture would be.
    // Without a body the result is empty, so counts come out as 0 instead of reading past the end.
    auto it = std::find_if(all.begin(), all.end(), [](const ElementRecord& e) { return e.Is(0, 4); });
    return it == all.end() ? std::vector<ElementRecord> {} : std::vector<ElementRecord>(it + 1, all.end());
}

// A writer set up like the map model's: world (0, 0)-(1000, 1000) onto VDC (0, 0)-(32767, 32767).
struct Fixture {
    CCgmMemoryWriter writer;
    explicit Fixture(bool colorTable = false)
    {
        // The options and both rectangles are set before BeginMetafile. With the colour table off
        // by default, the body holds just what a test draws. The mapping multiplies world units by
        // 32.767, so world x 100 becomes 3276.7 in VDC.
        writer.SetOption(kCgmOptionColorTable, colorTable);
        writer.SetWorldRect({0, 0, 1000, 1000}, true);
        writer.SetDeviceRect({0, 0, 32767, 32767});
        writer.BeginMetafile("test", "");
        writer.BeginPicture("p");
        writer.BeginPictureBody();
    }
    // Closes the picture and then the metafile, checks that the sink took all the bytes, and
    // decodes them again. It ends the output, so a test calls it once, after its last drawing
    // call.
    std::vector<ElementRecord> Finish()
    {
        writer.EndPicture();
        writer.EndMetafile();
        EXPECT_EQ(writer.GetSinkError(), 0);
        return ReadElements(writer.Bytes());
    }
};

// Decodes an ESCAPE element: first the integer identifier, then the string that holds the private
// record. If the record can't be parsed the expectation fails, but a default record is returned so
// that the calling test can run on.
CgmEscapeRecord EscapeOf(const ElementRecord& e)
{
    CCgmParameterCursor c(e.parameters, e.state);
    EXPECT_EQ(c.Integer(), kCgmPrivateEscapeId);
    const auto record = ParseCgmEscapeRecord(c.String());
    EXPECT_TRUE(record);
    return record.value_or(CgmEscapeRecord {});
}

} // namespace

// Checks the exact order of elements over two pictures. The descriptor appears once, while each
// picture repeats its own scaling mode (2, 1), VDC real precision (3, 2) and colour table (5, 34),
// because CGM picture settings do not carry over to the next picture.
TEST(CgmWriter, DescriptorOnceBeforeTheFirstPicture)
{
    CCgmMemoryWriter w;
    w.BeginMetafile("m", "a description");
    w.AddFont("DejaVu Sans");
    // An empty font name must leave no entry: the font list checked further down holds one font
    // although AddFont is called twice.
    w.AddFont("");
    w.BeginPicture("one");
    w.BeginPictureBody();
    w.EndPicture();
    w.BeginPicture("two");
    w.BeginPictureBody();
    w.EndPicture();
    w.EndMetafile();
    const auto e = ReadElements(w.Bytes());
    std::vector<std::pair<int, int>> order;
    for (const auto& x : e)
        order.emplace_back(x.elementClass, x.id);
    const std::vector<std::pair<int, int>> expected
        = {{0, 1}, {1, 1}, {1, 2}, {1, 5}, {1, 8}, {1, 9}, {1, 11}, {1, 13}, {1, 15}, // descriptor
            {0, 3}, {2, 1}, {3, 2}, {0, 4}, {5, 34}, {0, 5}, // first picture
            {0, 3}, {2, 1}, {3, 2}, {0, 4}, {5, 34}, {0, 5}, {0, 2}};
    EXPECT_EQ(order, expected);
    // The reader's state after the descriptor is the profile.
    int result = 0;
    CCgmMemoryReader reader(w.Bytes(), &result);
    // Stops on BEGIN PICTURE BODY, or on the first code other than kCgmOk. The reader then stands
    // just before the first body element, so the state holds the descriptor and picture settings
    // and the next ReadElement is the colour table.
    while (reader.ReadElement() == kCgmOk && !(reader.ElementClass() == 0 && reader.ElementId() == 4)) { }
    const CgmReaderState& s = reader.State();
    EXPECT_EQ(s.realPrecision, kCgmIeeeSingle);
    EXPECT_EQ(s.colorIndexPrecision, 16);
    // The highest index, not a count: indices 0 to 303 make the 304 entries of the colour table.
    EXPECT_EQ(s.maximumColorIndex, 303u);
    EXPECT_EQ(s.characterCodingAnnouncer, -2);
    // In metric scaling this factor is millimetres per VDC unit, so 32767 units across come to 254
    // mm.
    EXPECT_FLOAT_EQ(float(s.metricScaleFactor), 254.0f / 32767.0f);
    ASSERT_EQ(reader.FontList().GetCount(), 1);
    EXPECT_EQ(reader.FontList().GetAt(0).name, "DejaVu Sans");
    ASSERT_EQ(reader.ReadElement(), kCgmOk); // the colour table of all 304 entries
    // The reader's table is longer than the 304 entries written, so its size can't be used as the
    // number of colours in the file.
    EXPECT_EQ(reader.ColorTable().size(), 320u);
}

// Sets the same attributes and draws the same ring twice, then changes one fill value. Elements
// are counted by class and id, so an attribute written again without a change shows up as a count
// that is too high.
TEST(CgmWriter, AttributesOnlyWhenTheyChange)
{
    Fixture f;
    CFillAttributes fill(kInteriorSolid, 5, 1, 0, 0, 0);
    CEdgeAttributes edge(0, 2, 0, 1);
    const FloatPoint ring[] = {{10, 10}, {100, 10}, {100, 100}, {10, 10}};
    for (int i = 0; i < 2; ++i) {
        f.writer.SetFillAttributes(fill);
        f.writer.SetEdgeAttributes(edge);
        f.writer.DrawPolygon(ring, true);
    }
    // Only the interior style differs from the earlier fill, so the style must go out again while
    // colour 5 must not. No filled shape follows, yet the style is counted twice, so a changed
    // fill does not wait for the next polygon.
    f.writer.SetFillAttributes(CFillAttributes(kInteriorPattern, 5, 1, 0, 0, 0));
    f.writer.SetLineAttributes(CLineAttributes(7, 3, 2, 1));
    const FloatPoint line[] = {{0, 0}, {500, 500}};
    f.writer.DrawPolyline(line, true);
    const auto body = Body(f.Finish());
    EXPECT_EQ(Count(body, 4, 7), 2);
    EXPECT_EQ(Count(body, 5, 23), 1); // fill colour once
    EXPECT_EQ(Count(body, 5, 22), 2); // solid, then pattern written as hollow
    EXPECT_EQ(Count(body, 5, 30), 1); // edge visible once
    // Searched from the back to get the second of the two interior styles, the one that stands for
    // the pattern.
    const auto interior = std::find_if(body.rbegin(), body.rend(), [](const auto& e) { return e.Is(5, 22); });
    EXPECT_EQ(CCgmParameterCursor(interior->parameters, interior->state).Enumerated(), 0);
    const auto type = std::find_if(body.begin(), body.end(), [](const auto& e) { return e.Is(5, 2); });
    ASSERT_NE(type, body.end());
    // Line type 7 is stored as -7. CGM leaves negative line types to private use, so the number
    // can't be mistaken for a standard type.
    EXPECT_EQ(CCgmParameterCursor(type->parameters, type->state).Index(), -7);
}

TEST(CgmWriter, OutOfRangeTextAndRectangles)
{
    Fixture f;
    // Replaces the fixture's world rectangle so that one world unit is one VDC unit, and the
    // literals below can be compared directly with the decoded values.
    f.writer.SetWorldRect({0, 0, 32767, 32767}, false); // world = VDC
    // x = 40000 lies beyond the extent's 32767, so the text is left out altogether; the count of
    // TEXT elements (4, 4) below is 0.
    f.writer.DrawText("far", {40000, 100}, false);
    // This rectangle lies outside the extent and goes out as a POLYGON (4, 7), while the next one
    // fits and stays a RECTANGLE (4, 11).
    f.writer.DrawRectangle({39000, 100, 40000, 200}, false);
    f.writer.DrawRectangle({100, 100, 200, 200}, false);
    const FloatPoint far[] = {{-1e9f, 5}, {1e9f, 5}};
    f.writer.DrawPolyline(far, false);
    const auto body = Body(f.Finish());
    EXPECT_EQ(Count(body, 4, 4), 0);
    EXPECT_EQ(Count(body, 4, 11), 1);
    ASSERT_EQ(Count(body, 4, 7), 1);
    const auto polygon = std::find_if(body.begin(), body.end(), [](const auto& e) { return e.Is(4, 7); });
    // Five points of two 16-bit coordinates take 4 bytes each, 20 in all, with the first point
    // repeated at the end.
    EXPECT_EQ(polygon->parameters.size(), 5u * 4); // a closed five-point ring
    // Coordinates beyond the 16-bit range are held at its ends, never wrapped.
    const auto line = std::find_if(body.begin(), body.end(), [](const auto& e) { return e.Is(4, 1); });
    CCgmParameterCursor c(line->parameters, line->state);
    EXPECT_EQ(c.Vdc(), -32768);
    // Skips the first point's y, so that the next value read is the second point's x.
    c.Vdc();
    EXPECT_EQ(c.Vdc(), 32767);
}

// World and device rectangles are equal, so coordinates pass through unscaled. A value such as
// 100000 does not fit 16 bits but does fit 24, which reach 8388607, so the rectangle and the text
// must arrive whole.
TEST(CgmWriter, TwentyFourBitPicturesKeepLargeCoordinates)
{
    CCgmMemoryWriter w;
    w.SetOption(kCgmOptionColorTable, false);
    w.SetWorldRect({0, 0, 1e6f, 1e6f}, true);
    w.SetDeviceRect({0, 0, 1e6f, 1e6f});
    w.BeginMetafile("m", "");
    w.BeginPicture("");
    // Precision and extent are set between BeginPicture and BeginPictureBody, because both must be
    // in force before the first coordinate of the body is encoded.
    w.SetVdcIntegerPrecision(24);
    w.SetVdcExtent(0, 0, 1e6f, 1e6f);
    w.BeginPictureBody();
    w.DrawRectangle({100000, 200000, 300000, 400000}, true);
    w.DrawText("big", {500000, 600000}, true);
    w.EndPicture();
    w.EndMetafile();
    const auto all = ReadElements(w.Bytes());
    const auto body = Body(all);
    const auto rect = std::find_if(body.begin(), body.end(), [](const auto& e) { return e.Is(4, 11); });
    ASSERT_NE(rect, body.end());
    // The state stored with the element carries the 24-bit precision; a cursor with default
    // settings would take two bytes for each coordinate instead of three.
    CCgmParameterCursor c(rect->parameters, rect->state);
    EXPECT_EQ(c.Vdc(), 100000);
    EXPECT_EQ(c.Vdc(), 200000);
    EXPECT_EQ(c.Vdc(), 300000);
    EXPECT_EQ(Count(body, 4, 4), 1);
}

// Draws 40000 points, more than one element may hold, then joins the decoded pieces again. If each
// seam repeats exactly one point, dropping the repeats must bring back the original count.
TEST(CgmWriter, LongPolylinesGoOutInPiecesThatMeet)
{
    Fixture f;
    std::vector<FloatPoint> points;
    for (int i = 0; i < 40000; ++i)
        points.push_back({float(i % 1000), float(i / 40)});
    f.writer.DrawPolyline(points, false);
    const auto body = Body(f.Finish());
    std::vector<FloatPoint> read;
    for (const auto& e : body) {
        if (!e.Is(4, 1))
            continue;
        CCgmParameterCursor c(e.parameters, e.state);
        std::vector<FloatPoint> piece;
        // Braced initialisers are evaluated from left to right, so x is read before y. As
        // arguments of an ordinary function call the two reads would have no fixed order.
        while (!c.AtEnd())
            piece.push_back({float(c.Vdc()), float(c.Vdc())});
        EXPECT_LE(piece.size(), CCgmWriter::kMaxPolylinePoints);
        if (!read.empty()) {
            EXPECT_EQ(piece.front().x, read.back().x); // the pieces share their end points
            // Drops the shared point before the next piece is appended; otherwise each seam would
            // add one to the total compared below.
            read.pop_back();
        }
        read.insert(read.end(), piece.begin(), piece.end());
    }
    EXPECT_EQ(read.size(), points.size());
}

// Runs the same kind of calls with the options clear and then set. Clear options must leave no
// APPLICATION DATA (7, 2); set ones give four records in call order: group start as id 0, the two
// data records under their own ids, and group end as id 1 with an empty string.
TEST(CgmWriter, GroupsAndApplicationData)
{
    {
        Fixture f; // options 0 and 1 clear: no trace
        f.writer.BeginGroup("g", "d");
        const uint8_t data[] = {1, 2};
        f.writer.WriteApplicationData(2, data);
        f.writer.EndGroup();
        EXPECT_EQ(Count(f.Finish(), 7, 2), 0);
    }
    Fixture f;
    f.writer.SetOption(kCgmOptionGroups, true);
    f.writer.SetOption(kCgmOptionApplicationData, true);
    f.writer.BeginGroup("Straße 5", "a feature");
    const std::string key = "K1\tvalue";
    f.writer.WriteApplicationData(
        kCgmFeatureKeyValue, {reinterpret_cast<const uint8_t*>(key.data()), key.size()});
    const std::string big(40000, 'x');
    f.writer.WriteApplicationData(3, {reinterpret_cast<const uint8_t*>(big.data()), big.size()});
    f.writer.EndGroup();
    std::vector<std::pair<int, std::string>> records;
    for (const auto& e : f.Finish()) {
        if (!e.Is(7, 2))
            continue;
        CCgmParameterCursor c(e.parameters, e.state);
        const int id = c.Integer();
        records.emplace_back(id, std::string(c.String()));
        EXPECT_TRUE(c.AtEnd());
    }
    ASSERT_EQ(records.size(), 4u);
    // The name is stored with ß as the single byte DF, then a NUL, the description and another
    // NUL: 8 + 1 + 9 + 1 = 19 bytes. The length is given because a NUL would otherwise end the
    // string, and the literal is split because the e of "e 5" would be read as a further hex
    // digit.
    EXPECT_EQ(records[0],
        (std::pair<int, std::string> {0,
            std::string("Stra\xDF"
                        "e 5\0a feature\0",
                19)}));
    EXPECT_EQ(records[1], (std::pair<int, std::string> {2, key}));
    // 32767 is the largest length that fits the 15 bits of a long-form string count, so 40000
    // bytes lose their tail instead of going on in a second part.
    EXPECT_EQ(records[2].second.size(), 32767u); // cut, the continuation bit clear
    EXPECT_EQ(records[3], (std::pair<int, std::string> {1, ""}));
}

// Records library names, escapes, fills and placements as one list of text lines, so that their
// order is tested as well as their content. A placement depends on what was written before it, so
// a record in the wrong place would change how the symbol is drawn.
TEST(CgmWriter, SymbolPlacements)
{
    CSymbolLibrary library;
    library.SetFileName("/symbols/Shops.cgm");
    auto* shop = new CSymbolDefinition("shop", nullptr);
    library.Add(shop);
    Fixture f;
    RefPtr<CAttributeOverrides> own = MakeRef<CAttributeOverrides>();
    own->SetUseOwnAttributes(1);
    RefPtr<CAttributeOverrides> recolour = MakeRef<CAttributeOverrides>();
    recolour->SetUseOwnAttributes(0);
    recolour->GetFillOverride().SetColorIndex(77);
    recolour->GetFillOverride().SetInteriorStyle(kInteriorSolid);
    f.writer.DrawSymbol(*shop, {100, 200}, 10, 20, own.get(), true);
    f.writer.DrawSymbol(*shop, {300, 400}, 10, 20, own.get(), true);
    // World x 2000 is past the right edge at 1000. The call must write nothing, not even an
    // escape, so it has no line in the expected trace.
    f.writer.DrawSymbol(*shop, {2000, 400}, 10, 20, own.get(), true); // outside the extent
    f.writer.DrawSymbol(*shop, {500, 500}, 10, 20, recolour.get(), true); // use-own changes: the record alone
    // Use-own is already 0 after the call before, so nothing about it is written. This time the
    // overrides go out: the escape of kind 4, then interior style (5, 22) and fill colour (5, 23).
    f.writer.DrawSymbol(*shop, {600, 600}, 10, 20, recolour.get(), true); // now the overrides
    const auto body = Body(f.Finish());
    std::vector<std::string> trace;
    for (const auto& e : body) {
        if (e.Is(6, 1)) {
            const CgmEscapeRecord r = EscapeOf(e);
            // A library record carries a name and the other kinds a number, so each gets its own
            // form of trace line.
            trace.push_back(r.kind == CgmEscapeKind::kLibrary
                    ? "library " + r.library
                    : "escape " + std::to_string(int(r.kind)) + "=" + std::to_string(r.value));
        } else if (e.Is(4, 10)) {
            CCgmParameterCursor c(e.parameters, e.state);
            EXPECT_EQ(c.Integer(), kCgmSymbolPlacementGdpId);
            EXPECT_EQ(c.Integer(), 2);
            // Two points follow the count of 2: the position and then the size. Each declarator is
            // complete before the next begins, so the four reads happen in this order. World (100,
            // 200) with size 10 by 20 gives 3276, 6553, 327 and 655 once the fractions are cut.
            const double x = c.Vdc(), y = c.Vdc(), sx = c.Vdc(), sy = c.Vdc();
            const std::string name(c.String());
            trace.push_back("place " + name.substr(0, name.find('\0')) + " " + std::to_string(int(x)) + " "
                + std::to_string(int(y)) + " " + std::to_string(int(sx)) + " " + std::to_string(int(sy)));
            EXPECT_EQ(name.back(), '\0');
        } else if (e.Is(5, 23) || e.Is(5, 22)) {
            trace.push_back("fill " + std::to_string(e.id));
        }
    }
    const std::vector<std::string> expected = {
        "library /symbols/Shops.cgm", // once for both placements from the library
        "escape 3=1", // use-own 1 differs from the picture's 0: the record alone
        "place shop 3276 6553 327 655",
        "place shop 9830 13106 327 655",
        "escape 3=0",
        "place shop 16383 16383 327 655",
        "escape 4=1",
        "fill 22",
        "fill 23",
        "place shop 19660 19660 327 655",
    };
    EXPECT_EQ(trace, expected);
}

// The name has 35 characters, so BEGIN METAFILE takes 2 header bytes, 2 length bytes, 1 string
// count and 35 characters: exactly the 40 allowed. The calls after it meet the failure, which must
// stay readable at the end, with no byte stored beyond the limit.
TEST(CgmWriter, SinkFailureStopsWriting)
{
    CCgmMemoryWriter w;
    w.FailAfter(40);
    w.BeginMetafile("a long enough metafile name to fill", "");
    w.BeginPicture("p");
    w.BeginPictureBody();
    w.EndPicture();
    w.EndMetafile();
    EXPECT_EQ(w.GetSinkError(), -3);
    EXPECT_LE(w.Bytes().size(), 40u);
    // A writer without a sink reports that as its error before anything has been written.
    CCgmWriter bare;
    EXPECT_EQ(bare.GetSinkError(), kCgmNoSink);
}

TEST(CgmWriter, TheFirstWidthsOfAPictureAreWritten)
{
    // Width 1 is the standard's default for scaled widths, but the picture interpreters start
    // from attribute objects of their own: the width must be in the file.
    Fixture f;
    f.writer.SetLineAttributes(CLineAttributes(0, 1, 1, 1));
    f.writer.SetEdgeAttributes(CEdgeAttributes(0, 1, 1, 1, 1));
    const FloatPoint line[] = {{0, 0}, {500, 500}};
    const FloatPoint ring[] = {{10, 10}, {100, 10}, {100, 100}, {10, 10}};
    // The first pass must write both widths although they equal the default; the second must add
    // none. Leaving out the first would fail with a count of 0, repeating it with 2.
    for (int i = 0; i < 2; ++i) {
        f.writer.DrawPolyline(line, true);
        f.writer.DrawPolygon(ring, true);
    }
    const auto body = Body(f.Finish());
    // Element 3 of class 5 is the line width and 28 the edge width.
    for (const int id : {3, 28}) {
        ASSERT_EQ(Count(body, 5, id), 1) << id; // once, then only on change
        const auto e = std::find_if(body.begin(), body.end(), [&](const auto& x) { return x.Is(5, id); });
        EXPECT_EQ(CCgmParameterCursor(e->parameters, e->state).Real(), 1.0) << id;
    }
}
