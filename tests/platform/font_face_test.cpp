/*
 * Checks FontFace against the tables of the same font file as read by fontTools, with values in
 * design units that need no scaling. A test finds a file with FindFontFile(), opens it through the
 * fixture's library, and compares metrics, widths and outlines with the oracle's JSON. Outlines
 * come as bytes in the layout of the Windows native glyph format, so DecodeOutline() turns them
 * into points and FromFirstOnCurve() brings the oracle's contours into the same order. The
 * remaining tests cover characters a font lacks, opening from memory, and input that is no font.
 */
#include "platform/fonts/font_face.h"
#include "platform/fonts/native_outline.h"
#include "tests/platform/font_oracle.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

struct FaceCase {
    const char* face;
    int weight;
    bool italic;
};

const FaceCase kFaces[] = {
    {"Liberation Sans", 400, false},
    {"Liberation Serif", 700, true},
    {"Liberation Mono", 400, false},
    {"DejaVu Sans", 400, false},
    {"DejaVu Serif", 700, false},
    {"DejaVu Sans Mono", 400, false},
};

// Letters, digits, a space, accents, Greek, a symbol, a character the fonts lack.
const std::vector<char32_t> kCodes = {U'A', U'g', U'j', U'f', U'O', U'%', U'0', U' ', U'\u00E9', U'\u0141',
    U'\u03A9', U'\u20AC', U'\u2592', U'\U0001F600'};

// The library is created anew for each test. Faces opened in a test body are locals and are
// destroyed before library_, which belongs to the fixture.
class FontFaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_ORACLE(testsupport::HaveFontOracle(), "python3-fonttools");
        library_ = FontLibrary::Create();
        ASSERT_TRUE(library_);
    }
    std::unique_ptr<FontLibrary> library_;
};

// A point in design units; `on` tells a point on the curve from a control point of a spline.
struct DecodedPoint {
    int x, y;
    bool on;
};

// Reads four bytes, lowest first; the caller must make sure they exist. The top byte is widened to
// unsigned before the shift so that it cannot overflow an int. The bytes 00 00 FF FF give -65536,
// which is -1 after the callers' shift by 16.
int32_t Read32(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t {b[at + 3]} << 24);
}

// The polygons of the byte form as points in design units: the start point, then every curve
// point, each spline's last point on the curve and the others off it.
std::vector<std::vector<DecodedPoint>> DecodeOutline(const std::vector<uint8_t>& b)
{
    std::vector<std::vector<DecodedPoint>> polygons;
    size_t at = 0;
    while (at + kPolygonHeaderSize <= b.size()) {
        // The size in the header counts from the header's own start and includes its curves, so it
        // leads straight to the next polygon.
        const size_t end = at + static_cast<uint32_t>(Read32(b, at));
        EXPECT_EQ(Read32(b, at + 4), 24);
        // Coordinates are 16.16 fixed-point numbers, and the shift keeps the whole units:
        // 0x00640000 is 100.
        std::vector<DecodedPoint> polygon {{Read32(b, at + 8) >> 16, Read32(b, at + 12) >> 16, true}};
        for (at += kPolygonHeaderSize; at < end;) {
            // One 32-bit word holds both fields, the type in the low half and the point count in
            // the high half, so 0x00030001 is type 1 with 3 points.
            const int type = Read32(b, at) & 0xFFFF, count = static_cast<uint32_t>(Read32(b, at)) >> 16;
            at += kCurveHeaderSize;
            for (int i = 0; i < count; ++i, at += kFixedPointSize) {
                // All points of a line record lie on the curve. In a spline record only the last
                // does; the ones before it are control points.
                const bool on = type == kLineCurve || i == count - 1;
                polygon.push_back({Read32(b, at) >> 16, Read32(b, at + 4) >> 16, on});
            }
        }
        polygons.push_back(polygon);
        at = end;
    }
    // Leftover bytes, or a size that points past the end, show up as a mismatch here.
    EXPECT_EQ(at, b.size());
    return polygons;
}

// The oracle's contour from its first on-curve point, closed back to it.
std::vector<DecodedPoint> FromFirstOnCurve(const QJsonArray& contour)
{
    std::vector<DecodedPoint> points;
    for (const auto& p : contour)
        points.push_back({p[0].toInt(), p[1].toInt(), p[2].toInt() != 0});
    // The byte form starts at a point on the curve, whereas a contour in the font may start with a
    // control point. The order off, A on, off, B on becomes A, off, B, off, and the closing step
    // below appends A again. A contour ending on the curve gets no extra point.
    size_t k = 0;
    while (k < points.size() && !points[k].on)
        ++k;
    std::rotate(points.begin(), points.begin() + static_cast<long>(k), points.end());
    if (!points.back().on)
        points.push_back(points.front()); // the last spline ends at the start
    return points;
}

TEST_F(FontFaceTest, MetricsAreTheWindowsReadingOfTheTables)
{
    for (const FaceCase& c : kFaces) {
        SCOPED_TRACE(c.face);
        const auto file = FindFontFile(c.face, c.weight, c.italic);
        ASSERT_TRUE(file);
        const auto face = FontFace::Open(*library_, *file);
        ASSERT_TRUE(face);
        const QJsonObject oracle = testsupport::ReadFontWithOracle(file->path, file->faceIndex, {});
        const QJsonObject m = oracle["metrics"].toObject();
        const FontMetrics& got = face->Metrics();
        EXPECT_EQ(got.unitsPerEm, m["unitsPerEm"].toInt());
        EXPECT_EQ(got.ascent, m["ascent"].toInt());
        EXPECT_EQ(got.descent, m["descent"].toInt());
        EXPECT_EQ(got.internalLeading, m["internalLeading"].toInt());
        EXPECT_EQ(got.externalLeading, m["externalLeading"].toInt());
        EXPECT_EQ(got.avgCharWidth, m["avgCharWidth"].toInt());
        EXPECT_EQ(got.maxCharWidth, m["maxCharWidth"].toInt());
        EXPECT_EQ(got.familyName, oracle["family"].toString().toStdString());
        EXPECT_EQ(got.styleName, oracle["style"].toString().toStdString());
    }
}

TEST_F(FontFaceTest, AbcWidthsAndOutlinesMatchTheGlyphTables)
{
    for (const FaceCase& c : kFaces) {
        SCOPED_TRACE(c.face);
        const auto file = FindFontFile(c.face, c.weight, c.italic);
        ASSERT_TRUE(file);
        const auto face = FontFace::Open(*library_, *file);
        ASSERT_TRUE(face);
        const QJsonArray glyphs
            = testsupport::ReadFontWithOracle(file->path, file->faceIndex, kCodes)["glyphs"].toArray();
        // Glyphs are matched with kCodes by position, so the oracle must return one entry for each
        // code.
        ASSERT_EQ(glyphs.size(), static_cast<qsizetype>(kCodes.size()));
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const QJsonObject g = glyphs[i].toObject();
            SCOPED_TRACE(g["glyph"].toString().toStdString());
            const auto widths = face->CharWidths(kCodes[static_cast<size_t>(i)]);
            ASSERT_TRUE(widths);
            const int xMin = g["xMin"].toInt(), xMax = g["xMax"].toInt(), advance = g["advance"].toInt();
            // The three widths add up to the advance: xMin 100, xMax 1100 and advance 1200 give
            // 100, 1000 and 100. The first or last is negative when the glyph reaches beyond its
            // advance.
            EXPECT_EQ(*widths, (AbcWidths {xMin, xMax - xMin, advance - xMax}));

            const auto outline = face->NativeOutline(kCodes[static_cast<size_t>(i)]);
            // An outline must be returned for the space too. When a glyph has no contours, it has
            // to decode to zero polygons.
            ASSERT_TRUE(outline);
            const auto polygons = DecodeOutline(*outline);
            const QJsonArray contours = g["contours"].toArray();
            // The contours must agree in number and order, since they are compared by index.
            ASSERT_EQ(polygons.size(), static_cast<size_t>(contours.size()));
            for (size_t k = 0; k < polygons.size(); ++k) {
                const auto expected = FromFirstOnCurve(contours[static_cast<qsizetype>(k)].toArray());
                ASSERT_EQ(polygons[k].size(), expected.size()) << "contour " << k;
                for (size_t j = 0; j < expected.size(); ++j) {
                    EXPECT_EQ(polygons[k][j].x, expected[j].x);
                    EXPECT_EQ(polygons[k][j].y, expected[j].y);
                    EXPECT_EQ(polygons[k][j].on, expected[j].on);
                }
            }
        }
    }
}

TEST_F(FontFaceTest, MissingCharactersUseTheMissingGlyph)
{
    const auto face = FontFace::Open(*library_, *FindFontFile("Liberation Sans", 400, false));
    ASSERT_TRUE(face);
    // Glyph 0 is the missing glyph of a TrueType font, so a lookup that finds nothing gives a
    // usable index, not an error.
    EXPECT_EQ(face->GlyphIndex(U'\U0001F600'), 0u);
    EXPECT_NE(face->GlyphIndex(U'A'), 0u);
}

TEST_F(FontFaceTest, FacesOpenFromBytesAsFromTheFile)
{
    const auto file = FindFontFile("Liberation Serif", 400, true);
    ASSERT_TRUE(file);
    const auto fromFile = FontFace::Open(*library_, *file);
    const auto fromBytes = FontFace::OpenBytes(*library_, testsupport::ReadBytes(file->path));
    ASSERT_TRUE(fromFile && fromBytes);
    EXPECT_EQ(fromBytes->Metrics().styleName, fromFile->Metrics().styleName);
    for (char32_t c : {U'j', U'f', U'\u20AC'}) {
        // Each comparison covers the whole result, so the face opened from memory must give the
        // same widths and the same outline bytes as the one opened from disk.
        EXPECT_EQ(fromBytes->CharWidths(c), fromFile->CharWidths(c));
        EXPECT_EQ(fromBytes->NativeOutline(c), fromFile->NativeOutline(c));
    }
    // Neither an empty buffer nor one of the same byte repeated has the structure of a font, and
    // both must give a false result.
    EXPECT_FALSE(FontFace::OpenBytes(*library_, {}));
    EXPECT_FALSE(FontFace::OpenBytes(*library_, std::vector<uint8_t>(1000, 0x41)));
}

TEST_F(FontFaceTest, FilesThatAreNoTrueTypeFontsDoNotOpen)
{
    // Two different failures: a path that does not exist, and a file that can be read but holds a
    // Python script.
    EXPECT_FALSE(FontFace::Open(*library_, FontFileRef {"/nonexistent/font.ttf", 0}));
    EXPECT_FALSE(FontFace::Open(*library_, FontFileRef {MAPDESK_FIXTURES "/fonts/font_oracle.py", 0}));
}

} // namespace
