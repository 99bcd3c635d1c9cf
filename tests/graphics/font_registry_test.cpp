/*
 * Checks that the registry hands out one record per face, weight and italic flag, and that the
 * records deliver the metrics, widths and outlines of the font files as fontTools reads them. The
 * records share global state: the array g_cachedFonts, the slot caches for widths and glyphs, and
 * one screen context that belongs to one record at a time. The tests look into these globals
 * directly to see slots being replaced and released. InitFontRegistry must come before any lookup,
 * and ShutdownFontRegistry empties everything again.
 */
#include "graphics/font_registry.h"
#include "platform/fonts/font_face.h"
#include "platform/fonts/font_locator.h"
#include "tests/platform/font_oracle.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// Starts each test with a fresh registry, so record counts, capacities and cache slots do not
// depend on the tests run before.
class FontRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitFontRegistry();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on without
        // TrueType support.
        ASSERT_TRUE(g_trueTypeAvailable);
    }
    void TearDown() override { ShutdownFontRegistry(); }

    // Asks fontTools about the file that FindFontFile picks for the same face, weight and italic
    // flag. The result is an empty object if no file is found.
    static QJsonObject Oracle(
        const std::string& face, int weight, bool italic, const std::vector<char32_t>& codes)
    {
        const auto file = FindFontFile(face, weight, italic);
        return file ? testsupport::ReadFontWithOracle(file->path, file->faceIndex, codes) : QJsonObject {};
    }
};

TEST_F(FontRegistryTest, SameFaceInAnotherCaseIsTheSameRecord)
{
    CCachedFont* arial = FindOrCreateFont("Arial", 400, false);
    ASSERT_TRUE(arial);
    EXPECT_EQ(FindOrCreateFont("ARIAL", 400, false), arial);
    EXPECT_EQ(FindOrCreateFont("arial", 400, false), arial);
    CCachedFont* bold = FindOrCreateFont("Arial", 700, false);
    CCachedFont* italic = FindOrCreateFont("Arial", 400, true);
    EXPECT_NE(bold, arial);
    EXPECT_NE(italic, arial);
    EXPECT_NE(italic, bold);
    // Five lookups leave three records: the two in another case added none, and the name stays as
    // first spelled.
    EXPECT_EQ(g_cachedFonts.size(), 3u);
    EXPECT_EQ(arial->FaceName(), "Arial");
    EXPECT_EQ(bold->Weight(), 700);
    EXPECT_TRUE(italic->Italic());
}

TEST_F(FontRegistryTest, RecordArrayGrowsBySixteen)
{
    // Room for 16 records is there before the first lookup; the 17th record takes the capacity to
    // 32.
    EXPECT_EQ(g_cachedFonts.capacity(), 16u);
    for (int i = 1; i <= 17; ++i)
        ASSERT_TRUE(FindOrCreateFont("Face " + std::to_string(i), 400, false));
    EXPECT_EQ(g_cachedFonts.size(), 17u);
    EXPECT_EQ(g_cachedFonts.capacity(), 32u);
}

TEST_F(FontRegistryTest, MetricsAreTheFontsAtItsEmSquare)
{
    REQUIRE_ORACLE(testsupport::HaveFontOracle(), "python3-fonttools");
    struct Case {
        const char* face;
        int weight;
        bool italic;
    };
    // The last face is not installed: its record keeps the requested name while style and metrics
    // are those of the file found in its place.
    for (const Case& c : {Case {"Times New Roman", 700, false}, Case {"Courier New", 400, true},
             Case {"Verdana", 400, false}, Case {"Unknown Face", 400, false}}) {
        SCOPED_TRACE(c.face);
        CCachedFont* font = FindOrCreateFont(c.face, c.weight, c.italic);
        ASSERT_TRUE(font);
        const QJsonObject oracle = Oracle(c.face, c.weight, c.italic, {});
        const QJsonObject m = oracle["metrics"].toObject();
        FontDescription d;
        font->GetDescription(d);
        EXPECT_STREQ(d.faceName, c.face);
        EXPECT_EQ(d.styleName, oracle["style"].toString().toStdString());
        EXPECT_EQ(d.weight, c.weight);
        EXPECT_EQ(d.italic, c.italic ? 1 : 0);
        // The em height equals the font's units per em, so the metrics compare as whole design
        // units without scaling.
        EXPECT_EQ(d.emHeight, m["unitsPerEm"].toInt());
        EXPECT_EQ(d.ascent, m["ascent"].toInt());
        EXPECT_EQ(d.descent, m["descent"].toInt());
        EXPECT_EQ(d.internalLeading, m["internalLeading"].toInt());
        EXPECT_EQ(d.externalLeading, m["externalLeading"].toInt());
        EXPECT_EQ(d.avgCharWidth, m["avgCharWidth"].toInt());
        EXPECT_EQ(d.maxCharWidth, m["maxCharWidth"].toInt());
    }
}

TEST_F(FontRegistryTest, WidthsScaleFromTheEmSize)
{
    REQUIRE_ORACLE(testsupport::HaveFontOracle(), "python3-fonttools");
    CCachedFont* font = FindOrCreateFont("Times New Roman", 400, true);
    ASSERT_TRUE(font);
    const std::vector<char32_t> codes = {U'j', U'f', U' ', U'W', U'\u00E9', U'\u20AC'};
    const QJsonArray glyphs = Oracle("Times New Roman", 400, true, codes)["glyphs"].toArray();
    ASSERT_EQ(glyphs.size(), 6);
    const float size = 12.5f;
    // Converts design units to the text size: with an em of 2048, a width of 1024 becomes 6.25.
    const float scale = size / static_cast<float>(font->EmHeight());
    for (size_t i = 0; i < codes.size(); ++i) {
        const QJsonObject g = glyphs[static_cast<qsizetype>(i)].toObject();
        float a, b, c;
        font->GetCharWidths(codes[i], size, a, b, c);
        // a is the space before the ink, b the ink's width and c the space after it; a and c turn
        // negative where ink reaches out. With xMin -100, xMax 500 and advance 450 they are -100,
        // 600 and -50 before scaling, and sum to the advance.
        const int xMin = g["xMin"].toInt(), xMax = g["xMax"].toInt(), advance = g["advance"].toInt();
        EXPECT_FLOAT_EQ(a, static_cast<float>(xMin) * scale);
        EXPECT_FLOAT_EQ(b, static_cast<float>(xMax - xMin) * scale);
        EXPECT_FLOAT_EQ(c, static_cast<float>(advance - xMax) * scale);
    }
    // The advance covers ink reaching out before the first character and beyond the last.
    auto covered = [&](size_t first, size_t last, int advances) {
        const QJsonObject f = glyphs[static_cast<qsizetype>(first)].toObject();
        const QJsonObject l = glyphs[static_cast<qsizetype>(last)].toObject();
        // Only ink outside the advance counts: xMin -100 adds 100, while a positive xMin adds
        // nothing.
        const int before = std::max(0, -f["xMin"].toInt());
        const int beyond = std::max(0, l["xMax"].toInt() - l["advance"].toInt());
        return static_cast<float>(advances + before + beyond) * scale;
    };
    auto advance = [&](size_t k) { return glyphs[static_cast<qsizetype>(k)].toObject()["advance"].toInt(); };
    // These two conditions make the string checks meaningful: without overhanging ink the expected
    // value would be the plain sum of advances.
    ASSERT_LT(glyphs[0].toObject()["xMin"].toInt(), 0); // the j reaches out to the left
    ASSERT_GT(glyphs[1].toObject()["xMax"].toInt(), advance(1)); // the f to the right
    EXPECT_NEAR(font->GetStringAdvance("jf", size), covered(0, 1, advance(0) + advance(1)), 1e-4);
    // In the other order the overhangs of f and j point into the string, so only the advances
    // remain.
    EXPECT_NEAR(
        font->GetStringAdvance("fj", size), static_cast<float>(advance(0) + advance(1)) * scale, 1e-4);
    EXPECT_EQ(font->GetStringAdvance("", size), 0.0f);
    // UTF-8 is read by character: "é€" is two characters, not five bytes.
    EXPECT_NEAR(font->GetStringAdvance("\u00E9\u20AC", size), covered(4, 5, advance(4) + advance(5)), 1e-4);
}

// A slot is chosen by the code modulo 256, so 65 and 321 compete for slot 65 in both the width and
// the glyph cache. Each load must replace the whole slot, and coming back to 65 must give its
// first values again.
TEST_F(FontRegistryTest, CharactersSharingASlotReplaceEachOther)
{
    CCachedFont* font = FindOrCreateFont("Arial", 400, false);
    ASSERT_TRUE(font);
    float a, b, c;
    font->GetCharWidths(65, 1000, a, b, c);
    const float widthA = a + b + c;
    // A reference, so the later checks see the same slot after each replacement.
    CharWidthSlot& slot = g_charWidthCache[65];
    EXPECT_EQ(slot.code, 65u);
    font->GetCharWidths(321, 1000, a, b, c); // U+0141 maps to slot 65 too
    EXPECT_EQ(slot.code, 321u);
    EXPECT_NE(a + b + c, widthA);
    font->GetCharWidths(65, 1000, a, b, c);
    EXPECT_EQ(slot.code, 65u);
    EXPECT_EQ(a + b + c, widthA);

    ASSERT_TRUE(font->LoadGlyph(65));
    // A copy, because loading 321 overwrites the points held in the slot.
    const std::vector<OutlinePoint> outlineA = g_glyphCache[65].points;
    ASSERT_TRUE(font->LoadGlyph(321));
    EXPECT_EQ(g_glyphCache[65].code, 321u);
    EXPECT_NE(g_glyphCache[65].points, outlineA);
    ASSERT_TRUE(font->LoadGlyph(65));
    EXPECT_EQ(g_glyphCache[65].points, outlineA);
}

// Both fonts use slot 87 for W. If the code alone decided a match, the second font would be given
// the first one's width and outline.
TEST_F(FontRegistryTest, SlotsAreKeptApartByRecord)
{
    CCachedFont* sans = FindOrCreateFont("Arial", 400, false);
    CCachedFont* mono = FindOrCreateFont("Courier New", 400, false);
    ASSERT_TRUE(sans && mono);
    const float sansW = sans->GetStringAdvance("W", 1000);
    const float monoW = mono->GetStringAdvance("W", 1000);
    EXPECT_NE(sansW, monoW);
    EXPECT_EQ(sans->GetStringAdvance("W", 1000), sansW);
    EXPECT_EQ(mono->GetGlyphContourCount(U'W'), 1);
    EXPECT_EQ(sans->GetGlyphContourCount(U'W'), 1);
    EXPECT_NE(mono->GetGlyphPointCount(U'W'), sans->GetGlyphPointCount(U'W'));
}

TEST_F(FontRegistryTest, SpaceHasWidthsButNoOutline)
{
    CCachedFont* font = FindOrCreateFont("Arial", 400, false);
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->LoadGlyph(U' '));
    EXPECT_EQ(font->GetGlyphContourCount(U' '), 0);
    EXPECT_EQ(font->GetGlyphPointCount(U' '), 0);
    // Filled beforehand, to show that an empty outline clears what the caller's vectors held.
    std::vector<std::pair<float, float>> points {{1, 1}};
    std::vector<int> counts {3};
    EXPECT_EQ(font->GetGlyphOutline(U' ', 10, 10, points, counts), 0);
    EXPECT_TRUE(points.empty());
    EXPECT_TRUE(counts.empty());
    EXPECT_GT(font->GetStringAdvance(" ", font->EmHeight()), 0);
}

TEST_F(FontRegistryTest, GlyphsOfManyContoursAreComplete)
{
    CCachedFont* font = FindOrCreateFont("Liberation Sans", 400, false);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->GetGlyphContourCount(U'\u2592'), 84); // medium shade
    // The shade's slot is 0x92, or 146. Its contour counts must add up to the points reported, so
    // no contour is lost.
    int sum = 0;
    for (int n : g_glyphCache[0x2592 % 256].contourCounts)
        sum += n;
    EXPECT_EQ(sum, font->GetGlyphPointCount(U'\u2592'));
}

TEST_F(FontRegistryTest, ReleasedScreenContextOpensAgain)
{
    CCachedFont* font = FindOrCreateFont("Arial", 400, false);
    ASSERT_TRUE(font);
    const float before = font->GetStringAdvance("Map", 10);
    EXPECT_EQ(g_screenFontRecord, font);
    ReleaseScreenFont();
    EXPECT_EQ(g_screenFontRecord, nullptr);
    EXPECT_FALSE(g_screenContext);
    ReleaseScreenFont(); // nothing to release
    // Without emptying the widths, "Map" could be answered from the cache and the context would
    // not be opened again.
    g_charWidthCache.fill(CharWidthSlot {});
    EXPECT_EQ(font->GetStringAdvance("Map", 10), before);
    EXPECT_EQ(g_screenFontRecord, font);
    EXPECT_EQ(FindOrCreateFont("Arial", 400, false), font);
}

TEST_F(FontRegistryTest, WithoutTrueTypeThereAreNoRecords)
{
    // The flag is checked at lookup time: clearing it after initialisation is enough to refuse new
    // records.
    g_trueTypeAvailable = false;
    EXPECT_EQ(FindOrCreateFont("Arial", 400, false), nullptr);
    EXPECT_TRUE(g_cachedFonts.empty());
}

// After shutdown the caches hold no record pointers and lookups return null until the registry is
// initialised again. The old font pointer is not used past that point; the second initialisation
// is undone by TearDown.
TEST_F(FontRegistryTest, ShutdownFreesEverything)
{
    CCachedFont* font = FindOrCreateFont("Arial", 400, false);
    ASSERT_TRUE(font && font->LoadGlyph(U'A'));
    ShutdownFontRegistry();
    EXPECT_TRUE(g_cachedFonts.empty());
    EXPECT_EQ(g_glyphCache[U'A'].font, nullptr);
    EXPECT_TRUE(g_glyphCache[U'A'].points.empty());
    EXPECT_FALSE(g_screenContext);
    EXPECT_EQ(FindOrCreateFont("Arial", 400, false), nullptr);
    InitFontRegistry();
    EXPECT_TRUE(FindOrCreateFont("Arial", 400, false));
}

} // namespace
