// Primitives: attribute setting on the device, override merging, highlights, transforms, boxes,
// label points and clipping.
#include "graphics/attribute_overrides.h"
#include "graphics/ellipse_primitive.h"
#include "graphics/highlight_style.h"
#include "graphics/pick_region.h"
#include "graphics/polygon_primitive.h"
#include "graphics/polygon_set_primitive.h"
#include "graphics/polyline_primitive.h"
#include "graphics/recording_device.h"
#include "graphics/rectangle_primitive.h"
#include "graphics/text_string_primitive.h"

#include <gtest/gtest.h>

namespace {

// A closed right triangle with legs of 3, so its area is 4.5.
const std::vector<FloatPoint> kTriangle = {{1, 1}, {4, 1}, {1, 4}, {1, 1}};

// Records which pick-inside flag the region was asked with.
class FlagRegion : public CRectPickRegion {
public:
    // The region covers the whole test triangle, so the polygon test has a real hit to report.
    FlagRegion()
        : CRectPickRegion({0, 0, 100, 100})
    {
    }
    // The field is mutable because the overridden test is const. The value -1 means that the
    // region has not been asked yet, which keeps a missing call apart from a flag of 0.
    mutable int lastFlag = -1;
    bool TestPolygon(std::span<const FloatPoint> ring, bool pickInside) const override
    {
        lastFlag = pickInside;
        return CRectPickRegion::TestPolygon(ring, pickInside);
    }
};

// A primitive without attributes sends no Realise call, so it is drawn with what the device last
// got. The bare polygon therefore comes out with the edge colour 2 of the one before it, and draw
// order matters for such primitives.
TEST(Primitives, MissingAttributesLeaveTheDeviceAsItWas)
{
    CRecordingDevice device;
    CPolygonPrimitive red(kTriangle);
    red.SetEdgeAttributes(MakeRef<CEdgeAttributes>(0, 2, 1, 1));
    red.SetFillAttributes(MakeRef<CFillAttributes>(1, 5, 1, 0, 0, 0));
    CPolygonPrimitive bare(kTriangle);
    red.Draw(device, true);
    bare.Draw(device, false);
    EXPECT_EQ(device.Names(),
        (std::vector<std::string> {"RealiseEdge", "RealiseFill", "DrawPolygon", "DrawPolygon"}));
    EXPECT_EQ(device.GetEdgeAttributes().GetColorIndex(), 2);
    // The second argument of Draw is handed on as the clip flag.
    EXPECT_TRUE(device.operations[2].clip);
    EXPECT_FALSE(device.operations[3].clip);

    // Nothing to draw: no device call at all.
    device.Clear();
    CPolylinePrimitive(std::span<const FloatPoint> {}).Draw(device, true);
    CTextStringPrimitive(std::nullopt, {0, 0}).Draw(device, true);
    EXPECT_TRUE(device.operations.empty());
}

TEST(Primitives, PickInsideFlagComesFromTheFill)
{
    // A polygon without fill attributes asks with flag 0. The last argument of the fill attributes
    // is the flag that turns it to 1.
    FlagRegion region;
    CPolygonPrimitive polygon(kTriangle);
    polygon.HitTest(region);
    EXPECT_EQ(region.lastFlag, 0);
    polygon.SetFillAttributes(MakeRef<CFillAttributes>(1, 1, 1, 0, 0, 1));
    polygon.HitTest(region);
    EXPECT_EQ(region.lastFlag, 1);
}

TEST(Primitives, RectanglesFromCornersAreNormalisedRecordsAreNot)
{
    // The four-number constructor sorts the corners, so x runs from 1 to 5. The one that takes a
    // FloatRect keeps it as given, and sorting is left to GetBoundingBox.
    EXPECT_EQ(CRectanglePrimitive(5, 5, 1, 8).GetRect(), (FloatRect {1, 5, 5, 8}));
    CRectanglePrimitive record(FloatRect {5, 5, 1, 8});
    EXPECT_EQ(record.GetRect(), (FloatRect {5, 5, 1, 8}));
    FloatRect box;
    EXPECT_EQ(record.GetBoundingBox(box), (FloatRect {1, 5, 5, 8}));
    CEllipsePrimitive ellipse({0, 0, 2, 2});
    // Mirroring in x leaves the stored box with its left side at 0 and its right side at -2. The
    // bounding box comes out sorted, and the hit test must work on the unsorted box too: the small
    // region sits at the mirrored centre (-1, 1), away from the outline.
    ellipse.Scale(-1, 1);
    EXPECT_EQ(ellipse.GetBox(), (FloatRect {-0.0f, 0, -2, 2}));
    EXPECT_EQ(ellipse.GetBoundingBox(box), (FloatRect {-2, 0, 0, 2}));
    EXPECT_TRUE(ellipse.HitTest(CRectPickRegion({-1.1f, 0.9f, -0.9f, 1.1f})));
}

TEST(Primitives, TransformsAndTextGeometry)
{
    CPolygonSetPrimitive set(
        std::vector<FloatPoint> {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {5, 5}, {6, 5}, {5, 6}, {5, 5}},
        std::vector<int> {4, 4});
    // The calls chain and apply in order: x from 0 to 6 becomes 1 to 7 and then 2 to 14. Scaling
    // first would have given 1 to 13.
    set.Translate(1, 2).Scale(2, 1);
    FloatRect box;
    EXPECT_EQ(set.GetBoundingBox(box), (FloatRect {2, 2, 14, 8}));
    CPolylinePrimitive line(std::vector<FloatPoint> {{1, 0}, {2, 0}});
    // The angle is in radians, and the turn is about the origin: (2, 0) goes to (0, 2).
    line.Rotate(float(M_PI / 2));
    EXPECT_NEAR(line.GetPoints()[1].y, 2, 1e-6);

    // Translation moves the anchor; scaling and rotation leave it where it is.
    CTextStringPrimitive text("Hi", {1, 1});
    text.Translate(2, 3);
    text.Scale(5, 5);
    text.Rotate(1);
    EXPECT_EQ(text.GetAnchor(), (FloatPoint {3, 4}));
    CTextStringPrimitive none(std::nullopt, {7, 8});
    // The box is filled with a marker value first, which shows that a primitive without text
    // leaves the caller's box untouched. Callers must not read it as a result.
    box = {9, 9, 9, 9};
    EXPECT_EQ(none.GetBoundingBox(box), (FloatRect {9, 9, 9, 9}));
    // The corners all fall on the anchor when there is no text.
    std::array<FloatPoint, 5> corners;
    for (FloatPoint p : none.GetTextBox(corners))
        EXPECT_EQ(p, (FloatPoint {7, 8}));
    EXPECT_FALSE(none.HitTest(CRectPickRegion({0, 0, 100, 100})));
    // This rectangle holds the anchor (7, 8) but not the origin, so the answer shows that the
    // anchor plays no part.
    EXPECT_FALSE(none.IntersectsRect({1, 1, 100, 100}));
    EXPECT_TRUE(none.IntersectsRect({-1, -1, 0, 0})); // counts as the box (0, 0, 0, 0)
}

TEST(Primitives, SelfAssignmentKeepsPoints)
{
    CPolygonPrimitive polygon(kTriangle);
    // Assigning through a reference to the same object must not clear the points before they are
    // copied. The polyline goes through Assign with itself as the source, which carries the same
    // risk.
    CPolygonPrimitive& samePolygon = polygon;
    polygon = samePolygon;
    EXPECT_EQ(polygon.GetPoints(), kTriangle);
    CPolylinePrimitive line(kTriangle);
    line.Assign(line);
    EXPECT_EQ(line.GetPoints(), kTriangle);
    CPolygonSetPrimitive set(kTriangle, std::vector<int> {4});
    CPolygonSetPrimitive& sameSet = set;
    set = sameSet;
    EXPECT_EQ(set.GetPoints(), kTriangle);
    // A copy shares the attributes: one more reference.
    RefPtr<CLineAttributes> attributes = MakeRef<CLineAttributes>();
    line.SetLineAttributes(attributes);
    CPolylinePrimitive copy(line);
    // The three references are the local pointer, the line and its copy.
    EXPECT_EQ(attributes->GetRefCount(), 3);
}

TEST(Primitives, ClipToRectAndLabelPoints)
{
    // The same two vectors are reused by the calls below, so each call has to replace what the one
    // before left there.
    std::vector<FloatPoint> points;
    std::vector<int> counts;
    CPolygonPrimitive outside(std::vector<FloatPoint> {{20, 20}, {30, 20}, {30, 30}, {20, 20}});
    outside.ClipToRect({0, 0, 10, 10}, points, counts);
    // A polygon wholly outside gives no ring, which shows as empty counts. One wholly inside comes
    // back as a single closed ring.
    EXPECT_TRUE(counts.empty());
    CPolygonPrimitive inside(kTriangle);
    inside.ClipToRect({0, 0, 10, 10}, points, counts);
    ASSERT_EQ(counts, (std::vector<int> {4}));
    EXPECT_EQ(points.front(), points.back());
    FloatPoint label;
    CRectanglePrimitive(0, 0, 4, 2).GetLabelPoint(label);
    EXPECT_EQ(label, (FloatPoint {2, 1}));
    // The ellipse gives no rings even though (1, 1) lies within it, and the count left by the
    // triangle is gone.
    CEllipsePrimitive(FloatRect {0, 0, 4, 2}).ClipToRect({0, 0, 1, 1}, points, counts);
    EXPECT_TRUE(counts.empty());
    EXPECT_NEAR(inside.GetArea(), 4.5, 1e-9);
}

TEST(Overrides, FreshSetInForceDrawsWithOwnAttributes)
{
    // The same polygon is drawn on two devices, once plainly and once through an override set that
    // is in force but has no field set. Equal logs mean that such a set changes neither the values
    // nor the order of the calls.
    CRecordingDevice plain, overridden;
    CPolygonPrimitive polygon(kTriangle);
    polygon.SetEdgeAttributes(MakeRef<CEdgeAttributes>(3, 7, 2, 1));
    polygon.SetFillAttributes(MakeRef<CFillAttributes>(2, 9, 4, 1, 6, 1));
    polygon.Draw(plain, false);
    CAttributeOverrides set;
    // The setter returns the earlier value: 1 from a fresh set, then the 0 just stored.
    EXPECT_EQ(set.SetUseOwnAttributes(0), 1);
    EXPECT_EQ(set.SetUseOwnAttributes(0), 0);
    polygon.DrawWithOverrides(overridden, &set, false);
    EXPECT_EQ(plain.Log(), overridden.Log());
}

TEST(Overrides, MaskedFieldsWinAndOthersFollowEachPrimitive)
{
    CAttributeOverrides set;
    set.SetUseOwnAttributes(0);
    // Setting a field also sets its mask bit, and the bits decide which fields win over the
    // primitive's own. Two fields set give the mask 0x3.
    set.GetFillOverride().SetInteriorStyle(kInteriorHatch);
    EXPECT_EQ(set.GetFillOverride().GetMask(), CFillAttributeOverride::kInteriorStyle);
    set.GetFillOverride().SetColorIndex(60);
    EXPECT_EQ(set.GetFillOverride().GetMask(), 0x3);

    // The two objects differ in each field, so a value carried over from the first merge would
    // show up in the second.
    CFillAttributes first(1, 5, 2, 1, 8, 1), second(0, 6, 3, 0, 9, 0);
    const CFillAttributes* e = CAttributeOverrides::Effective(&set, &first);
    EXPECT_EQ(e->GetInteriorStyle(), kInteriorHatch);
    EXPECT_EQ(e->GetColorIndex(), 60);
    EXPECT_EQ(e->GetHatchIndex(), 2);
    EXPECT_EQ(e->GetBackgroundColorIndex(), 8);
    EXPECT_EQ(e->GetHitTestFill(), 1);
    e = CAttributeOverrides::Effective(&set, &second);
    EXPECT_EQ(e->GetHatchIndex(), 3);
    EXPECT_EQ(e->GetOpaque(), 0);
    EXPECT_EQ(e->GetHitTestFill(), 0);
    // If merging did set bits, the first primitive's values would count as overrides and stick to
    // the ones drawn after it.
    EXPECT_EQ(set.GetFillOverride().GetMask(), 0x3); // merging sets no bits

    // Width mode has no bit; width and mode go together.
    set.GetLineOverride().SetWidthMode(0);
    // A mode set on its own is stored without a bit, so the primitive's own mode 1 still applies.
    // Setting the width is what brings the line override into force.
    EXPECT_EQ(set.GetLineOverride().GetMask(), 0);
    CLineAttributes own(1, 2, 3, 1);
    EXPECT_EQ(CAttributeOverrides::Effective(&set, &own)->GetWidthMode(), 1);
    set.GetLineOverride().SetWidth(9);
    EXPECT_EQ(CAttributeOverrides::Effective(&set, &own)->GetWidth(), 9);

    // Only the colour is overridden; weight, angle and face name must come through from the
    // primitive's text attributes.
    CTextAttributes text("Courier New", 700, 0, 2, 1, 30, 1, 0, 0, 0, 0);
    set.GetTextOverride().SetColorIndex(77);
    const CTextAttributes* t = CAttributeOverrides::Effective(&set, &text);
    EXPECT_EQ(t->GetColorIndex(), 77);
    EXPECT_EQ(t->GetWeight(), 700);
    EXPECT_EQ(t->GetAngle(), 30);
    EXPECT_EQ(t->GetFaceName(), "Courier New");

    // With use-own set the primitive's own object is used.
    set.SetUseOwnAttributes(1);
    // Comparing addresses shows that no merged copy is made here: the caller gets the very object
    // passed in. The same holds when there is no override set at all.
    EXPECT_EQ(CAttributeOverrides::Effective(&set, &text), &text);
    EXPECT_EQ(CAttributeOverrides::Effective<CTextAttributes>(nullptr, &text), &text);

    // Copies clone the overrides with their masks.
    CAttributeOverrides copy(set);
    EXPECT_EQ(copy.GetFillOverride().GetMask(), 0x3);
    EXPECT_EQ(copy.GetUseOwnAttributes(), 1);
    // The clones are separate objects, so a later change to the copy does not reach the original.
    EXPECT_NE(&copy.GetFillOverride(), &set.GetFillOverride());
}

TEST(Highlight, AreasAreFilledOrOutlined)
{
    CRecordingDevice device;
    CPolygonPrimitive polygon(kTriangle);
    // The own edge has a width of 2, to which the widening is added when the area is outlined.
    polygon.SetEdgeAttributes(MakeRef<CEdgeAttributes>(0, 2, 2, 0, 1));
    CHighlightStyle style;
    style.DrawObject(polygon, device);
    EXPECT_EQ(device.Names(),
        (std::vector<std::string> {
            "SetRasterOperation", "RealiseFill", "RealiseEdge", "DrawPolygon", "SetRasterOperation"}));
    // The XOR mode is set before the drawing and the copy mode after it. Without the last step,
    // whatever is drawn next would be combined with the picture as well.
    EXPECT_EQ(device.operations[0].value, kRasterXorPen);
    EXPECT_EQ(device.operations[1].text, "style=1 colour=48 hatch=3 opaque=0 background=0 pickinside=0");
    // In the filled form the edge is switched off, although the polygon's own edge is visible.
    EXPECT_NE(device.operations[2].text.find("visible=0"), std::string::npos);
    EXPECT_TRUE(device.operations[3].clip);
    EXPECT_EQ(device.operations[4].value, kRasterCopyPen);

    device.Clear();
    // Interior style 0 turns the highlight into an outline: the fill becomes hollow and the edge
    // is drawn with the style's line type and a width of 2 + 3 = 5 pixels.
    style.SetAreaInteriorStyle(0);
    style.SetWidening(3);
    style.SetLineType(2);
    polygon.DrawHighlighted(style, device, false);
    EXPECT_EQ(device.GetFillAttributes().GetInteriorStyle(), kInteriorHollow);
    EXPECT_EQ(device.GetEdgeAttributes().GetWidth(), 5);
    EXPECT_EQ(device.GetEdgeAttributes().GetType(), 2);
    EXPECT_EQ(device.GetEdgeAttributes().GetWidthMode(), kWidthPixels);
    CHighlightStyle copy(style);
    EXPECT_EQ(copy.GetWidening(), 3);
}

TEST(Highlight, LinesWidenTheirOwnPixelWidth)
{
    // The widening comes on top of the line's own width: 2 + 3 = 5. A line without attributes
    // starts from 0 and gets the 3 alone.
    CRecordingDevice device;
    CPolylinePrimitive line(kTriangle);
    line.SetLineAttributes(MakeRef<CLineAttributes>(0, 1, 2, kWidthPixels));
    CHighlightStyle style;
    style.SetWidening(3);
    line.DrawHighlighted(style, device, true);
    EXPECT_EQ(device.GetLineAttributes().GetWidth(), 5);
    CPolylinePrimitive bare(kTriangle);
    bare.DrawHighlighted(style, device, true);
    EXPECT_EQ(device.GetLineAttributes().GetWidth(), 3);
    // A width in length units is converted with the device's width unit: two inches wide.
    line.SetLineAttributes(MakeRef<CLineAttributes>(0, 1, 2 * int(kLengthUnitsPerInch), kWidthLength));
    line.DrawHighlighted(style, device, true);
    // The conversion comes first and the widening is added in pixels, so the 3 is not scaled with
    // the length.
    EXPECT_EQ(device.GetLineAttributes().GetWidth(), 2 * device.WidthUnitInPixels() + 3);
}

TEST(Highlight, TextIsHighlightedByItsBox)
{
    // The text is highlighted as a polygon of its box: four corners and the repeated first one
    // make five points. The false passed for clipping has no effect on this path.
    CRecordingDevice device;
    CTextStringPrimitive text("label", {5, 5});
    text.DrawHighlighted(CHighlightStyle(), device, false);
    ASSERT_EQ(device.Names().back(), "DrawPolygon");
    EXPECT_EQ(device.operations.back().points.size(), 5u);
    EXPECT_TRUE(device.operations.back().clip); // always clipped
    EXPECT_EQ(device.GetFillAttributes().GetColorIndex(), kHighlightColor);
}

} // namespace
