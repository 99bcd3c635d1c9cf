// Attribute objects: reference counts, copies, comparison, the readers' copy-on-write holder,
// dash patterns and the built-in line types, text metrics and boxes.
#include "graphics/dash_pattern.h"
#include "graphics/edge_attributes.h"
#include "graphics/fill_attributes.h"
#include "graphics/font_description.h"
#include "graphics/font_registry.h"
#include "graphics/line_attributes.h"
#include "graphics/line_types.h"
#include "graphics/polygon_primitive.h"
#include "graphics/text_attributes.h"
#include "tests/main/test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Counts its own deletions.
struct CountedFill : CFillAttributes {
    // Shared by all CountedFill objects, so a test sets it to zero before it counts.
    static inline int deleted = 0;
    ~CountedFill() override { ++deleted; }
};

TEST(GraphicAttributes, ReferenceCountsDeleteAtZero)
{
    CountedFill::deleted = 0;
    // A new object starts with no references and nobody owning it. The Release that brings the
    // count back to zero deletes it, so the pointer must not be used after that call; what follows
    // looks at the static counter instead.
    auto* fill = new CountedFill();
    EXPECT_FALSE(fill->IsReferenced());
    EXPECT_EQ(fill->AddRef(), 1);
    EXPECT_EQ(fill->AddRef(), 2);
    EXPECT_EQ(fill->Release(), 1);
    EXPECT_EQ(CountedFill::deleted, 0);
    EXPECT_EQ(fill->Release(), 0);
    EXPECT_EQ(CountedFill::deleted, 1);

    // RefPtr holds one reference each and lets go when it goes.
    {
        // MakeRef's handle holds one reference and its copy a second. Both go at the closing
        // brace, which deletes the object and takes the counter from 1 to 2.
        RefPtr<CFillAttributes> a = MakeRef<CountedFill>();
        RefPtr<CFillAttributes> b = a;
        EXPECT_EQ(a->GetRefCount(), 2);
    }
    EXPECT_EQ(CountedFill::deleted, 2);
}

TEST(GraphicAttributes, CopiesStartUnreferencedAndLeaveSharersAlone)
{
    const std::vector<FloatPoint> ring = {{0, 0}, {1, 0}, {1, 1}, {0, 0}};
    RefPtr<CFillAttributes> shared = MakeRef<CFillAttributes>(1, 5, 1, 0, 0, 0);
    CPolygonPrimitive a(ring), b(ring), c(ring);
    for (CPolygonPrimitive* p : {&a, &b, &c})
        p->SetFillAttributes(shared);
    // One reference for the local handle and one for each of the three polygons: they share the
    // object and don't copy it.
    EXPECT_EQ(shared->GetRefCount(), 4);
    CFillAttributes copy(*shared);
    // The count belongs to the object and not to its values, so a copy starts at 0 and not at 4.
    // Were it copied, the new object would claim holders it doesn't have.
    EXPECT_EQ(copy.GetRefCount(), 0);
    copy.SetColorIndex(9);
    EXPECT_EQ(a.GetFillAttributes()->GetColorIndex(), 5);
    EXPECT_TRUE(copy.IsEqual(CFillAttributes(1, 9, 1, 0, 0, 0)));
}

TEST(GraphicAttributes, CurrentAttributesCopyOnlyWhatPrimitivesHold)
{
    const std::vector<FloatPoint> ring = {{0, 0}, {1, 0}, {1, 1}, {0, 0}};
    CurrentAttributes<CEdgeAttributes> current;
    // A plain pointer that adds no reference. If it added one, the holder would see the object as
    // shared and the first Edit would already make a copy. It serves below as an address to
    // compare with.
    CEdgeAttributes* first = current.Get();
    current.Edit().SetColorIndex(3);
    EXPECT_EQ(current.Get(), first); // nobody held it: changed in place
    auto polygon = std::make_unique<CPolygonPrimitive>(ring);
    polygon->SetEdgeAttributes(current.Get());
    // The polygon now holds the object too, so Edit first gives the holder a copy of its own and
    // changes that. The polygon keeps colour 3 while the holder goes on with 4. Code that kept the
    // result of an earlier Get must fetch it again after Edit.
    current.Edit().SetColorIndex(4);
    EXPECT_NE(current.Get(), first);
    EXPECT_EQ(polygon->GetEdgeAttributes()->GetColorIndex(), 3);
    EXPECT_EQ(current.Get()->GetColorIndex(), 4);
    polygon.reset(); // the last primitive lets go of the old object; the holder is unaffected
    EXPECT_EQ(current.Get()->GetColorIndex(), 4);
}

TEST(GraphicAttributes, DefaultsAndEquality)
{
    CLineAttributes line;
    EXPECT_EQ(line.GetType(), 0);
    EXPECT_EQ(line.GetColorIndex(), 1);
    EXPECT_EQ(line.GetWidth(), 0);
    EXPECT_EQ(line.GetWidthMode(), kWidthLength);
    CEdgeAttributes edge(2, 3, 4, 1);
    EXPECT_EQ(edge.GetWidthMode(), kWidthLength);
    EXPECT_EQ(edge.GetVisible(), 1);
    // Differs from edge in the last argument alone, the visible flag, so equality has to take that
    // flag into account.
    EXPECT_FALSE(edge.IsEqual(CEdgeAttributes(2, 3, 4, 0)));
    CEdgeAttributes other;
    other.CopyFrom(edge);
    EXPECT_TRUE(other.IsEqual(edge));
    CFillAttributes fill;
    EXPECT_EQ(fill.GetInteriorStyle(), kInteriorHollow);
    EXPECT_EQ(fill.GetHatchIndex(), 1);

    CTextAttributes text;
    EXPECT_EQ(text.GetFaceName(), g_defaultFaceName);
    EXPECT_EQ(text.GetWeight(), 400);
    EXPECT_EQ(text.GetHeight(), 1.0f);
    CTextAttributes upper(text);
    upper.SetFaceName("ARIAL");
    // Face names compare without regard to case, and beyond ASCII as well: the pair below differs
    // in the bytes C3 84 and C3 A4. A bytewise or ASCII lower-casing comparison would fail there.
    EXPECT_TRUE(upper.IsEqual(text));
    upper.SetFaceName("\xC3\x84rial"); // "Ärial"
    CTextAttributes lower(text);
    lower.SetFaceName("\xC3\xA4RIAL"); // "äRIAL"
    EXPECT_TRUE(upper.IsEqual(lower));
    lower.SetAngle(30);
    EXPECT_FALSE(upper.IsEqual(lower));
    // Face names are cut to 35 bytes without splitting a character.
    text.SetFaceName(std::string(34, 'x') + "\xC3\xA4" + "yyy");
    // The two-byte character sits at bytes 35 and 36, so a plain cut at 35 would leave half of it.
    // It is dropped whole, which leaves 34 bytes.
    EXPECT_EQ(text.GetFaceName(), std::string(34, 'x'));
}

TEST(DashPattern, ResampleTriplesStepsAndPlacesDecorations)
{
    const int pen[6] = {1, 1, 0, 0, 0, 1};
    const int deco[6] = {0, 2, 1, 0, 0, 3};
    // Resolution 100 into 300 is a factor of 3: 6 steps become 18 and the decoration size 3
    // becomes 9. Pen flags are repeated three times, but a decoration goes to one of its step's
    // three pixels, or it would be drawn three times.
    CDashPattern source(100, 0, 6, pen, deco, 3);
    CDashPattern target(300);
    target.Resample(source);
    ASSERT_EQ(target.GetStepCount(), 18);
    EXPECT_EQ(target.GetDecorationSize(), 9);
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(target.GetPenDown(i), pen[i / 3]) << i;
    std::vector<int> expected(18, 0);
    expected[1 * 3 + 2] = 2; // step 1: prev 1, next 0, own 1 = prev: last of its run
    expected[2 * 3 + 0] = 1; // step 2: prev 1, next 0, own 0 = next: first of its run
    expected[5 * 3 + 0] = 3; // last step: prev 0, next (step 0) 1, own 1 = next: first of its run
    EXPECT_EQ(target.Decorations(), expected);

    // Step 1 is pen up between two pen-down steps. With both neighbours alike neither end is
    // preferred, so the decoration lands at index 1 * 3 + 1 = 4.
    const int pen2[4] = {1, 0, 1, 0};
    const int deco2[4] = {0, 1, 0, 0};
    CDashPattern middle(300);
    middle.Resample(CDashPattern(100, 0, 4, pen2, deco2, 3));
    EXPECT_EQ(middle.GetDecoration(1 * 3 + 1), 1); // equal neighbours: the middle pixel

    // A target of lower resolution than the source takes the steps over unscaled, since there is
    // no whole factor to repeat them by: 100 into 50 keeps 6 steps and size 3.
    CDashPattern lower(50);
    lower.Resample(source);
    EXPECT_EQ(lower.PenDownFlags(), source.PenDownFlags());
    EXPECT_EQ(lower.Decorations(), source.Decorations());
    EXPECT_EQ(lower.GetDecorationSize(), 3);
    lower.Resample(lower); // itself: nothing happens
    EXPECT_EQ(lower.GetStepCount(), 6);
}

TEST(LineTypes, TableHoldsFifteenValidPatterns)
{
    EXPECT_EQ(CLineAttributes(3, 1, 0, 1).GetLineType(), nullptr); // before the library starts
    // The table is global and filled on demand. Line types can be looked up from here until
    // DestroyLineTypeTable, which also leaves it empty for later tests.
    CreateLineTypeTable();
    ASSERT_EQ(g_lineTypes.size(), size_t(kLineTypeCount));
    for (int type = 0; type < kLineTypeCount; ++type) {
        const CDashPattern* p = CLineAttributes(type, 1, 0, 1).GetLineType();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetResolution(), kLineTypeResolution);
        EXPECT_GE(p->GetStepCount(), 2) << type;
        EXPECT_LE(p->GetStepCount(), kLineTypeMaxSteps) << type;
        for (int d : p->Decorations())
            EXPECT_TRUE(d >= 0 && d <= 3);
    }
    // Dash, dot, dash-dot and dash-dot-dot: 1, 1, 2 and 3 pen-down runs per cycle.
    for (int type = 1; type <= 4; ++type) {
        const auto& flags = g_lineTypes[size_t(type)]->PenDownFlags();
        int runs = 0;
        // Counts the starts of runs: a step with the pen down whose predecessor is up. The pattern
        // is a cycle, so step 0 looks back at the last step, and adding the size before
        // subtracting 1 keeps the unsigned index from wrapping. Flags 1, 1, 0, 1 give one run,
        // starting at the last step and going on over the end.
        for (size_t i = 0; i < flags.size(); ++i)
            runs += flags[i] && !flags[(i + flags.size() - 1) % flags.size()];
        EXPECT_EQ(runs, type == 1 || type == 2 ? 1 : type - 1) << type;
    }
    // A type outside the table falls back to the pattern of type 0 instead of a null pointer.
    EXPECT_EQ(CLineAttributes(99, 1, 0, 1).GetLineType(), g_lineTypes[0].get());
    DestroyLineTypeTable();
    EXPECT_TRUE(g_lineTypes.empty());
}

class TextMetrics : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because g_trueTypeAvailable is looked at straight after it. TearDown closes
        // the registry again, so each test starts it anew.
        InitFontRegistry();
        REQUIRE_ORACLE(g_trueTypeAvailable, "TrueType fonts (fonts-liberation2)");
    }
    void TearDown() override { ShutdownFontRegistry(); }
};

TEST_F(TextMetrics, MetricsScaleToTheHeight)
{
    CTextAttributes text;
    text.SetHeight(10);
    ASSERT_NE(text.GetRealisedFont(), nullptr);
    FontDescription raw, scaled;
    ASSERT_EQ(text.GetFontMetrics(raw, true), 1);
    ASSERT_EQ(text.GetFontMetrics(scaled, false), 1);
    EXPECT_EQ(scaled.emHeight, 10);
    // Scaled metrics are the raw ones times height over em height. With an em of 2000 units and an
    // ascent of 1800, for example, height 10 gives an ascent of 9.
    EXPECT_NEAR(scaled.ascent, 10 * raw.ascent / raw.emHeight, 1e-4);
    EXPECT_NEAR(scaled.internalLeading, 10 * raw.internalLeading / raw.emHeight, 1e-4);
    EXPECT_NEAR(raw.internalLeading, raw.ascent + raw.descent - raw.emHeight, 0.5);
}

TEST_F(TextMetrics, TextBoxFollowsAlignmentAndAngle)
{
    CTextAttributes text;
    text.SetHeight(10);
    const float w = text.GetStringWidth("Map");
    ASSERT_GT(w, 0);
    // Corners run from bottom left to bottom right, top right and top left, with y growing
    // upwards. Index 1 minus 0 is therefore the width and index 3 minus 0 the height.
    auto box = text.GetTextBox("Map", {100, 50});
    EXPECT_EQ(box[0], (FloatPoint {100, 50})); // bottom alignment, left
    EXPECT_NEAR(box[1].x - box[0].x, w, 1e-4);
    VerticalMetrics m;
    ASSERT_TRUE(text.GetScaledVerticalMetrics(m));
    EXPECT_NEAR(box[3].y - box[0].y, m.ascent + m.descent, 1e-4);

    text.SetVerticalAlignment(kAlignBaseline);
    text.SetHorizontalAlignment(kAlignCentre);
    box = text.GetTextBox("Map", {100, 50});
    // With baseline alignment the given point lies on the baseline, so the bottom of the box is
    // one descent below y = 50.
    EXPECT_NEAR(box[0].y, 50 - m.descent, 1e-4);
    EXPECT_NEAR((box[0].x + box[1].x) / 2, 100, 1e-4);

    text.SetAngle(90);
    text.SetHorizontalAlignment(kAlignLeft);
    text.SetVerticalAlignment(kAlignBottom);
    // Turned by 90 degrees, the text runs up the y axis: its width now shows as a difference in y.
    box = text.GetTextBox("Map", {0, 0});
    EXPECT_NEAR(box[1].x, box[0].x, 1e-4); // bottom-right straight above bottom-left
    EXPECT_NEAR(box[1].y - box[0].y, w, 1e-4);

    const auto empty = text.GetTextBox("", {3, 4});
    for (FloatPoint p : empty)
        EXPECT_EQ(p, (FloatPoint {3, 4}));
}

TEST(TextAttributes, WithoutAFontEverythingMeasuresZero)
{
    // The registry is global, so it is closed here in case something earlier left it open.
    ShutdownFontRegistry();
    CTextAttributes text;
    EXPECT_EQ(text.GetRealisedFont(), nullptr);
    FontDescription d;
    // A marker value: a failed GetFontMetrics returns 0 and must leave the caller's structure as
    // it was.
    d.ascent = 7;
    EXPECT_EQ(text.GetFontMetrics(d, false), 0);
    EXPECT_EQ(d.ascent, 7); // untouched
    EXPECT_EQ(text.GetStringWidth("abc"), 0);
    std::vector<FloatPoint> points;
    std::vector<int> counts;
    EXPECT_EQ(text.GetGlyphOutline(U'a', points, counts), 0);
    // Zero width and zero height put all the corners on the given point.
    const auto box = text.GetTextBox("abc", {1, 2});
    EXPECT_EQ(box[2], (FloatPoint {1, 2}));
}

} // namespace
