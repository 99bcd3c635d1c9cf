// The device transform and the base device: mapping and its inverse, rounding, attribute change
// detection, outline text and the polygon ellipse.
#include "graphics/font_registry.h"
#include "graphics/graphics_device.h"
#include "graphics/recording_device.h"
#include "tests/main/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(DeviceTransform, MapsWorldOntoDeviceAndBack)
{
    CDeviceTransform t;
    t.SetWorldRect({0, 0, 100, 50}, 1, 0);
    t.SetDeviceRect({0, 0, 200, 100}, 1, 0);
    // Both axes scale by 2: 200 / 100 across and 100 / 50 down, so (50, 25) becomes (100, 50).
    EXPECT_EQ(t.Transform({50, 25}), (FloatPoint {100, 50}));
    t.SetDeviceRect({0, 0, 200, 100}, 1, 1); // device origin y = 100: world y grows upwards
    // This is the centre of the world rectangle, which turning the y axis over leaves in place;
    // the next two checks use the edges, where the turn shows.
    EXPECT_EQ(t.Transform({50, 25}), (FloatPoint {100, 50}));
    EXPECT_EQ(t.Transform({50, 0}), (FloatPoint {100, 100}));
    EXPECT_EQ(t.Transform({50, 50}), (FloatPoint {100, 0}));
    EXPECT_EQ(t.InverseTransformPoint({100, 0}), (FloatPoint {50, 50}));
    EXPECT_EQ(t.InverseTransformIntPoint({200, 100}), (FloatPoint {100, 0}));

    // The corners come in reverse order and the y axis is turned over as well, so the result has
    // to be put in order after mapping.
    const FloatRect r = t.TransformRect({100, 50, 0, 0});
    EXPECT_LE(r.x0, r.x1);
    EXPECT_LE(r.y0, r.y1);
    EXPECT_EQ(t.TransformRectToInt({0, 0, 100, 50}), (DevicePixelRect {0, 0, 200, 100}));

    // A copy stores normalised rectangles and maps the same.
    CDeviceTransform flipped;
    // The world x edges run from 10 to 0. Comparing a mapped point as well as the rectangle
    // catches a copy that tidies its edges and thereby changes the mapping.
    flipped.SetWorldRect({10, 0, 0, 10}, 1, 0);
    flipped.SetDeviceRect({0, 0, 100, 100}, 1, 0);
    CDeviceTransform copy(flipped);
    EXPECT_EQ(copy.GetWorldRect(), (FloatRect {0, 0, 10, 10}));
    EXPECT_EQ(copy.Transform({3, 3}), flipped.Transform({3, 3}));
}

TEST(DeviceTransform, RoundsHalfAwayFromZeroAndClamps)
{
    CDeviceTransform t; // identity: (0, 0)-(1, 1) on both sides
    // With the identity mapping the output shows the conversion alone. 1e20 does not fit an int,
    // so it must be limited before the cast. NaN compares false with both limits and needs a rule
    // of its own: it becomes 0.
    const FloatPoint in[] = {{2.5f, -2.5f}, {2.4999f, -2.4999f}, {1e20f, -1e20f}, {NAN, INFINITY}};
    DevicePoint out[4];
    t.TransformPointsToInt(in, out);
    EXPECT_EQ(out[0], (DevicePoint {3, -3}));
    EXPECT_EQ(out[1], (DevicePoint {2, -2}));
    EXPECT_EQ(out[2], (DevicePoint {int(kMaxDeviceCoordinate), -int(kMaxDeviceCoordinate)}));
    EXPECT_EQ(out[3], (DevicePoint {0, int(kMaxDeviceCoordinate)}));
}

TEST(DeviceTransform, ZeroExtentKeepsThePreviousScale)
{
    CDeviceTransform t;
    t.SetWorldRect({0, 0, 10, 10}, 1, 0);
    t.SetDeviceRect({0, 0, 100, 100}, 1, 0);
    // A world of no width would mean dividing 100 by 0; the scale stays at the earlier 100 / 10 =
    // 10.
    t.SetWorldRect({5, 5, 5, 5}, 1, 0);
    EXPECT_EQ(t.GetScaleX(), 10);
    EXPECT_EQ(t.GetScaleY(), 10);
    // A scale of 0 taken from this rectangle would make the inverse divide by zero, hence the
    // check for finite results.
    t.SetDeviceRect({0, 0, 0, 0}, 1, 0);
    const FloatPoint back = t.InverseTransformPoint({3, 3});
    EXPECT_TRUE(std::isfinite(back.x) && std::isfinite(back.y));
}

TEST(GraphicsDevice, SettingEqualAttributesRealisesNothing)
{
    CRecordingDevice device;
    CLineAttributes line;
    // Default attributes equal those a new device starts with, so nothing is recorded.
    device.SetLineAttributes(line);
    EXPECT_TRUE(device.operations.empty());
    line.SetColorIndex(5);
    device.SetLineAttributes(line);
    EXPECT_EQ(device.Names(), (std::vector<std::string> {"RealiseLine"}));
    device.SetLineAttributes(line);
    // The count is still 1: setting the same colour index again was recognised as no change.
    EXPECT_EQ(device.operations.size(), 1u);

    // Text is realised at the next text output, not at once.
    CTextAttributes text;
    text.SetHeight(5);
    device.SetTextAttributes(text);
    text.SetAngle(10);
    device.SetTextAttributes(text);
    // Neither of the two text changes added an operation. The device has merely marked the text as
    // pending, while the getter already returns the latest angle.
    EXPECT_EQ(device.operations.size(), 1u);
    EXPECT_TRUE(device.NeedsTextRealisation());
    EXPECT_EQ(device.GetTextAttributes().GetAngle(), 10);
}

TEST(GraphicsDevice, WorldRectAlsoClips)
{
    CGraphicsDevice device;
    // The flag decides whether the clip rectangle follows the world rectangle. With false it keeps
    // its default value.
    device.SetWorldRect({1, 2, 3, 4}, false);
    EXPECT_EQ(device.GetClipRect(), (FloatRect {}));
    device.SetWorldRect({1, 2, 3, 4}, true);
    EXPECT_EQ(device.GetClipRect(), (FloatRect {1, 2, 3, 4}));
    EXPECT_TRUE(device.NeedsTextRealisation());
    // The base draws nothing and never fails.
    device.DrawPolygon({}, true);
    device.DrawText("x", {0, 0}, true);
    // The answer is kRasterCopyPen and not the operation passed in, so a caller cannot read it as
    // confirmation of the new mode.
    EXPECT_EQ(device.SetRasterOperation(kRasterXorPen), kRasterCopyPen);
}

TEST(GraphicsDevice, EllipseAsPolygonIs257Points)
{
    CRecordingDevice device;
    device.DrawEllipseAsPolygon({0, 0, 10, 4}, true);
    ASSERT_EQ(device.operations.size(), 1u);
    EXPECT_EQ(device.operations[0].name, "DrawPolygon");
    // 257 points make 256 edges.
    EXPECT_EQ(device.operations[0].points.size(), 257u);
    EXPECT_TRUE(device.operations[0].clip);
    device.Clear();
    // An ellipse of no width produces no operation at all, not a flattened polygon.
    device.DrawEllipseAsPolygon({0, 0, 0, 4}, true);
    EXPECT_TRUE(device.operations.empty());
}

// The registry is opened and closed around every test. GoogleTest runs TearDown even when SetUp
// fails or skips, so the registry is closed in that case too.
class OutlineText : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitFontRegistry();
        REQUIRE_ORACLE(g_trueTypeAvailable, "TrueType fonts (fonts-liberation2)");
    }
    void TearDown() override { ShutdownFontRegistry(); }
};

TEST_F(OutlineText, OpaqueBoxThenGlyphsAndAttributesRestored)
{
    CRecordingDevice device;
    CTextAttributes text;
    text.SetHeight(20);
    text.SetOpaque(1);
    text.SetBackgroundColorIndex(7);
    text.SetColorIndex(3);
    device.SetTextAttributes(text);
    CFillAttributes fill(2, 9, 4, 0, 0, 0);
    device.SetFillAttributes(fill);
    // A copy taken before drawing, since the device's own attributes may change while the text is
    // drawn.
    const CEdgeAttributes edgeBefore = device.GetEdgeAttributes();
    // Drops what setting the attributes recorded, so that operation 0 below is the first one made
    // by DrawOutlineText.
    device.Clear();

    const auto corners = text.GetTextBox("Ab", {10, 10});
    device.DrawOutlineText("Ab", corners, true);
    const auto names = device.Names();
    // Guards the fixed indexes that follow.
    ASSERT_GE(names.size(), 6u);
    EXPECT_EQ(names[0], "RealiseFill");
    EXPECT_NE(device.operations[0].text.find("colour=7"), std::string::npos);
    // The box is filled in background colour 7 before the fill changes to text colour 3; the other
    // order would paint over the glyphs.
    EXPECT_EQ(names[2], "DrawPolygon");
    EXPECT_EQ(device.operations[2].points.size(), 5u);
    EXPECT_NE(device.operations[3].text.find("colour=3"), std::string::npos);
    int glyphs = 0;
    for (const RecordedOperation& op : device.operations)
        glyphs += op.name == "DrawPolygonSet";
    // One polygon set per character. Both letters have a hole, and its ring travels in the same
    // set as the outline.
    EXPECT_EQ(glyphs, 2);
    EXPECT_TRUE(device.GetFillAttributes().IsEqual(fill));
    EXPECT_TRUE(device.GetEdgeAttributes().IsEqual(edgeBefore));

    // The glyphs lie in the text box: between its left and right edge, above its bottom.
    for (const RecordedOperation& op : device.operations) {
        if (op.name != "DrawPolygonSet")
            continue;
        for (FloatPoint p : op.points) {
            // corners[0] and corners[1] are the ends of the bottom edge and corners[3] is at the
            // top. Half a unit is allowed for rounding.
            EXPECT_GE(p.x, corners[0].x - 0.5f);
            EXPECT_LE(p.x, corners[1].x + 0.5f);
            EXPECT_GE(p.y, corners[0].y - 0.5f);
            EXPECT_LE(p.y, corners[3].y + 0.5f);
        }
    }
}

TEST_F(OutlineText, InkStartsAtTheBoxEdgeWhateverTheFirstAWidth)
{
    // 'j' reaches left of its pen position (negative A width) in Liberation Sans; 'H' does not.
    for (const char* text : {"jam", "Ham"}) {
        CRecordingDevice device;
        CTextAttributes attributes;
        attributes.SetHeight(100);
        device.SetTextAttributes(attributes);
        float a, b, c;
        attributes.GetCharMetrics(U'j', a, b, c);
        // The case rests on this property of the font; without it both words would test the same
        // thing.
        ASSERT_LT(a, 0) << "the test font's j has no negative A width";
        const auto corners = attributes.GetTextBox(text, {10, 0});
        device.DrawOutlineText(text, corners, false);
        const RecordedOperation* first = nullptr;
        for (const RecordedOperation& op : device.operations)
            if (op.name == "DrawPolygonSet" && !first)
                first = &op;
        ASSERT_NE(first, nullptr);
        // Starts from a real point of the first glyph, then takes the smallest x.
        float left = first->points[0].x;
        for (FloatPoint p : first->points)
            left = std::min(left, p.x);
        // Overwrites the metrics of j with those of the word's first letter. The cast is right
        // because both words are plain ASCII.
        attributes.GetCharMetrics(char32_t(text[0]), a, b, c);
        // A negative A width counts as 0, so the ink of j starts at 10 and not left of the box; a
        // positive one shifts the ink, giving 10 + a.
        EXPECT_NEAR(left, 10 + std::max(a, 0.0f), 0.5f) << text;
    }
}

TEST_F(OutlineText, RotatedGlyphsFollowTheBaseline)
{
    CRecordingDevice device;
    CTextAttributes text;
    text.SetHeight(20);
    text.SetAngle(90);
    device.SetTextAttributes(text);
    const auto corners = text.GetTextBox("II", {0, 0});
    device.DrawOutlineText("II", corners, false);
    std::vector<float> ys;
    for (const RecordedOperation& op : device.operations) {
        if (op.name != "DrawPolygonSet")
            continue;
        EXPECT_FALSE(op.clip);
        for (FloatPoint p : op.points) {
            EXPECT_LE(p.x, 0.5f); // turned left of the baseline, which runs up the y axis
            ys.push_back(p.y);
        }
    }
    // Dereferencing min_element of an empty range is undefined, so the test stops here if no glyph
    // was drawn.
    ASSERT_FALSE(ys.empty());
    EXPECT_GE(*std::min_element(ys.begin(), ys.end()), -0.5f);
    // corners[1] is the far end of the baseline, which after a turn of 90 degrees is its highest
    // point.
    EXPECT_LE(*std::max_element(ys.begin(), ys.end()), corners[1].y + 0.5f);
}

} // namespace
