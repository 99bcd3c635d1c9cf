// Groups: clip-flag rules of Draw and DrawGrouped, hit order, box upkeep, copies.
#include "graphics/graphic_group.h"
#include "graphics/pick_region.h"
#include "graphics/polygon_primitive.h"
#include "graphics/polygon_set_primitive.h"
#include "graphics/recording_device.h"
#include "graphics/rectangle_primitive.h"

#include <gtest/gtest.h>

namespace {

// Records the clip flag it is drawn with and answers hit tests as told.
class Probe : public CGraphicObject {
public:
    // The log is borrowed and must outlive the probe and its clones.
    Probe(FloatRect box, std::vector<std::string>* log, std::string name, bool hit = false)
        : box_(box)
        , log_(log)
        , name_(std::move(name))
        , hit_(hit)
    {
    }
    void Draw(CGraphicsDevice&, bool clip) override { log_->push_back(name_ + (clip ? ":1" : ":0")); }
    // A const method can still write here, since the pointer is const but not the vector it points
    // to.
    bool HitTest(const CPickRegion&) const override
    {
        log_->push_back("hit " + name_);
        return hit_;
    }
    FloatRect& GetBoundingBox(FloatRect& out) const override { return out = box_; }
    // The copy keeps the log pointer and the name, so a cloned probe reports to the same log as
    // its source; the assignment test reads the copied order from that.
    std::unique_ptr<CGraphicObject> Clone() const override { return std::make_unique<Probe>(*this); }

private:
    FloatRect box_;
    std::vector<std::string>* log_;
    std::string name_;
    bool hit_;
};

TEST(GraphicGroup, ClipFlagsOfDrawAndDrawGrouped)
{
    std::vector<std::string> log;
    CGraphicGroup group("roads", "all of them");
    group.AddChild(std::make_unique<Probe>(FloatRect {0, 0, 5, 5}, &log, "a"));
    group.AddChild(std::make_unique<Probe>(FloatRect {5, 5, 20, 20}, &log, "b"));
    CRecordingDevice device;
    device.SetClipRect({0, 0, 10, 10}); // the group box reaches outside

    // Draw passes the flag on when the caller asks for it and the group box leaves the clip
    // rectangle. The box here is (0, 0)-(20, 20) against a clip of (0, 0)-(10, 10), so the second
    // call clips. The decision is made once for the group: "a" gets the flag too, although its own
    // box lies inside.
    group.Draw(device, false);
    group.Draw(device, true);
    EXPECT_EQ(log, (std::vector<std::string> {"a:0", "b:0", "a:1", "b:1"}));
    log.clear();
    group.DrawGrouped(device, false); // either condition asks the children to clip
    EXPECT_EQ(log, (std::vector<std::string> {"a:1", "b:1"}));
    // The probes send nothing to the device, so its log holds just the brackets of DrawGrouped;
    // the two Draw calls before it added none.
    EXPECT_EQ(device.Log(), "BeginGroup \"roads\" \"all of them\"\nEndGroup\n");

    log.clear();
    device.SetClipRect({0, 0, 20, 20}); // exactly the box: inside
    // Nothing can stick out of the clip rectangle, so Draw drops the clipping it was asked for and
    // DrawGrouped finds neither condition met.
    group.Draw(device, true);
    group.DrawGrouped(device, false);
    EXPECT_EQ(log, (std::vector<std::string> {"a:0", "b:0", "a:0", "b:0"}));

    CGraphicGroup empty;
    device.Clear();
    // The brackets are written even without children, so begin and end stay paired in the output.
    empty.DrawGrouped(device, true);
    EXPECT_EQ(device.Names(), (std::vector<std::string> {"BeginGroup", "EndGroup"}));
}

TEST(GraphicGroup, HitTestStopsAtTheFirstHit)
{
    std::vector<std::string> log;
    CGraphicGroup group;
    group.AddChild(std::make_unique<Probe>(FloatRect {}, &log, "a"));
    group.AddChild(std::make_unique<Probe>(FloatRect {}, &log, "b", true));
    group.AddChild(std::make_unique<Probe>(FloatRect {}, &log, "c", true));
    // Children are asked in the order they were added. "b" hits, so "c" is not asked although it
    // would hit as well.
    EXPECT_TRUE(group.HitTest(CRectPickRegion({0, 0, 1, 1})));
    EXPECT_EQ(log, (std::vector<std::string> {"hit a", "hit b"}));
    EXPECT_FALSE(CGraphicGroup().HitTest(CRectPickRegion({0, 0, 1, 1})));
}

TEST(GraphicGroup, BoxUpkeep)
{
    CGraphicGroup group;
    FloatRect box {9, 9, 9, 9};
    // A group that has had no child answers with a zero box and overwrites what the caller passed
    // in.
    EXPECT_EQ(group.GetBoundingBox(box), (FloatRect {}));
    group.AddChild(std::make_unique<CRectanglePrimitive>(FloatRect {0, 0, 1, 1}));
    group.AddChild(std::make_unique<CRectanglePrimitive>(FloatRect {2, 2, 4, 5}));
    group.Translate(3, -2);
    // The union of the two rectangles is (0, 0)-(4, 5); moved by (3, -2) it becomes (3, -2)-(7,
    // 3).
    EXPECT_EQ(group.GetBoundingBox(box), (FloatRect {3, -2, 7, 3}));
    // Touching the box along an edge or at a corner meets it.
    EXPECT_TRUE(group.IntersectsRect({7, 3, 8, 8}));
    EXPECT_TRUE(group.IntersectsRect({0, 3, 3, 9}));
    EXPECT_FALSE(group.IntersectsRect({7.01f, 0, 8, 1}));

    group.DeleteChildren();
    // Deleting the children leaves the stored box as it was.
    EXPECT_EQ(group.GetBoundingBox(box), (FloatRect {3, -2, 7, 3}));
    // The first child after that replaces the old box. Merging with it would give (3, -2)-(7, 6).
    group.AddChild(std::make_unique<CRectanglePrimitive>(FloatRect {5, 5, 6, 6}));
    EXPECT_EQ(group.GetBoundingBox(box), (FloatRect {5, 5, 6, 6}));

    // Children without geometry add nothing, wherever they come.
    CGraphicGroup mixed;
    // An empty polygon in first place must not count as a box at the origin, which would stretch
    // the result to (0, 0)-(6, 6).
    mixed.AddChild(std::make_unique<CPolygonPrimitive>(std::span<const FloatPoint> {}));
    mixed.AddChild(std::make_unique<CGraphicGroup>());
    mixed.AddChild(std::make_unique<CRectanglePrimitive>(FloatRect {5, 5, 6, 6}));
    mixed.AddChild(std::make_unique<CPolygonPrimitive>(std::span<const FloatPoint> {}));
    // A set whose rings hold no points (as a malformed picture gives) has no box either.
    const std::vector<int> emptyRings {0, 0};
    mixed.AddChild(std::make_unique<CPolygonSetPrimitive>(std::span<const FloatPoint> {}, emptyRings));
    EXPECT_EQ(mixed.GetBoundingBox(box), (FloatRect {5, 5, 6, 6}));
    // A given box stands for the child's.
    const FloatRect given {-1, -1, 0, 0};
    // The added group is empty and would contribute nothing by itself, so the growth to (-1, -1)
    // comes from the given box.
    mixed.AddChild(std::make_unique<CGraphicGroup>(), &given);
    EXPECT_EQ(mixed.GetBoundingBox(box), (FloatRect {-1, -1, 6, 6}));
    // Unnormalised rectangles give normalised boxes.
    CGraphicGroup flipped;
    // Left 5 and right 1 change places, while 5 and 8 are already in order.
    flipped.AddChild(std::make_unique<CRectanglePrimitive>(FloatRect {5, 5, 1, 8}));
    EXPECT_EQ(flipped.GetBoundingBox(box), (FloatRect {1, 5, 5, 8}));
}

TEST(GraphicGroup, AssignmentCopiesChildrenInOrderAndTheStoredBox)
{
    std::vector<std::string> log;
    CGraphicGroup source("s", std::nullopt);
    source.AddChild(std::make_unique<Probe>(FloatRect {0, 0, 1, 1}, &log, "x"));
    source.AddChild(std::make_unique<Probe>(FloatRect {0, 0, 2, 2}, &log, "y"));
    CGraphicGroup target("t", "old");
    target.AddChild(std::make_unique<Probe>(FloatRect {0, 0, 9, 9}, &log, "old"));
    // Replaces everything in the target: the name, the description, which becomes absent, and the
    // child "old".
    target = source;
    EXPECT_EQ(target.GetName(), "s");
    EXPECT_FALSE(target.GetDescription().size());
    CRecordingDevice device;
    target.Draw(device, false);
    // The copied children draw in the source's order, and "old" no longer draws.
    EXPECT_EQ(log, (std::vector<std::string> {"x:0", "y:0"}));
    CGraphicGroup& same = target;
    // Clearing the target before copying would lose both children here, since source and target
    // are one object.
    target = same; // itself: nothing changes
    EXPECT_EQ(target.Children().GetCount(), 2u);
    FloatRect box;
    // The box (0, 0)-(9, 9) of the replaced child is gone too.
    EXPECT_EQ(target.GetBoundingBox(box), (FloatRect {0, 0, 2, 2}));

    std::unique_ptr<CGraphicObject> clone = source.Clone();
    // Confirms the dynamic type and ends the test on failure, which the static_cast below depends
    // on.
    ASSERT_NE(dynamic_cast<CGraphicGroup*>(clone.get()), nullptr);
    EXPECT_EQ(static_cast<CGraphicGroup&>(*clone).Children().GetCount(), 2u);
}

TEST(ObjectList, RemoveUnlinksAnywhere)
{
    CObjectList list;
    // Plain pointers for comparing positions; ownership moves into the list with Append.
    std::vector<CGraphicObject*> objects;
    for (int i = 0; i < 4; ++i) {
        auto o = std::make_unique<CGraphicGroup>();
        objects.push_back(o.get());
        list.Append(std::move(o));
    }
    // Taking out the tail must move Tail back to the element before it, or a later Append would
    // link to a removed one.
    EXPECT_NE(list.Remove(objects[3]), nullptr); // the tail
    EXPECT_EQ(list.Tail(), objects[2]);
    EXPECT_NE(list.Remove(objects[0]), nullptr); // the first
    EXPECT_EQ(list.First(), objects[1]);
    // An object that is not in the list gives null and leaves the others untouched.
    EXPECT_EQ(list.Remove(objects[0]), nullptr); // no longer in it
    std::vector<CGraphicObject*> left;
    for (CGraphicObject& o : list)
        left.push_back(&o);
    EXPECT_EQ(left, (std::vector<CGraphicObject*> {objects[1], objects[2]}));
    // Takes the first of two, then the one left, which is first and tail at once; both ends must
    // be reset for the list to count as empty.
    list.Remove(objects[1]);
    list.Remove(objects[2]);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.Remove(objects[2]), nullptr);
}

} // namespace
