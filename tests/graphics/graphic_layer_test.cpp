// Layers, the sorted layer list and the draw observer protocol.
#include "graphics/draw_observer.h"
#include "graphics/hit_list.h"
#include "graphics/pick_region.h"
#include "graphics/recording_device.h"
#include "graphics/rectangle_primitive.h"
#include "graphics/sorted_object_list.h"

#include <gtest/gtest.h>

namespace {

// The caller owns the layer until it moves the pointer into a list. The order is set here because
// Insert places a layer by the draw order it has at that moment.
std::unique_ptr<CGraphicLayer> Layer(const std::string& name, float order)
{
    auto layer = std::make_unique<CGraphicLayer>();
    layer->SetName(name);
    layer->SetDrawOrder(order);
    return layer;
}

// Joins the names from head to tail, relying on Next returning null at the end. A space follows
// every name, so the expected strings end in one as well.
std::string Order(const CSortedObjectList& list)
{
    std::string s;
    CSortedObjectListIterator it(list);
    while (CGraphicLayer* l = it.Next())
        s += std::string(l->GetName()) + " ";
    return s;
}

std::string Backward(const CSortedObjectList& list)
{
    std::string s;
    CSortedObjectListIterator it(list);
    // Order shows that a new iterator begins at the head, so a backward walk has to be placed at
    // the tail first.
    it.ResetToTail();
    while (CGraphicLayer* l = it.Previous())
        s += std::string(l->GetName()) + " ";
    return s;
}

TEST(SortedObjectList, InsertKeepsEqualKeysInInsertionOrder)
{
    CSortedObjectList list;
    list.Insert(Layer("a2", 2));
    // The links form a ring: a layer alone in the list is its own next and previous, so code
    // following the links cannot wait for a null to stop.
    EXPECT_EQ(list.GetHead()->GetNextLink(), list.GetHead());
    EXPECT_EQ(list.GetHead()->GetPrevLink(), list.GetHead());
    list.Insert(Layer("b1", 1));
    list.Insert(Layer("c2", 2));
    list.Insert(Layer("d0", 0));
    // b1 goes in front of a2, c2 goes behind a2 because its key is equal, and d0 goes to the
    // front. The backward walk then checks the previous links, which the forward walk does not
    // use.
    EXPECT_EQ(Order(list), "d0 b1 a2 c2 ");
    EXPECT_EQ(Backward(list), "c2 a2 b1 d0 ");
    EXPECT_EQ(list.GetCount(), 4);
}

TEST(SortedObjectList, RemoveResortAndDelete)
{
    CSortedObjectList list;
    // The first element names the pair type; the others can be bare braces because the type is
    // deduced from it.
    for (auto [name, order] : {std::pair {"a", 1.0f}, {"b", 2.0f}, {"c", 2.0f}, {"d", 3.0f}})
        list.Insert(Layer(name, order));
    // Remove hands ownership back. Keeping the layer alive in head lets its address be offered
    // again below, where the list has to refuse it.
    std::unique_ptr<CGraphicLayer> head = list.Remove(list.GetHead());
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(Order(list), "b c d ");
    EXPECT_EQ(list.Remove(head.get()), nullptr); // not in the list any more
    EXPECT_EQ(list.GetCount(), 3);

    // The key changes in place and the links do not, so the list is out of order until Resort.
    // That call moves d to the front and keeps b before c, whose keys are equal.
    list.GetTail()->SetDrawOrder(0);
    EXPECT_EQ(Order(list), "b c d "); // not moved until re-sorted
    list.Resort();
    EXPECT_EQ(Order(list), "d b c ");

    CSortedObjectList one;
    one.Insert(Layer("x", 1));
    auto x = one.Remove(one.GetHead());
    EXPECT_EQ(one.GetCount(), 0);
    EXPECT_EQ(one.GetHead(), nullptr);
    EXPECT_EQ(one.Remove(x.get()), nullptr); // an empty list stays at count 0
    EXPECT_EQ(one.GetCount(), 0);

    // A layer deleted while in a list leaves it.
    CGraphicLayer* c = list.GetTail();
    // c is dangling after this call; only the names of the remaining layers are looked at.
    list.RemoveAndDelete(c);
    EXPECT_EQ(Order(list), "d b ");
    CSortedObjectList other;
    other.Insert(Layer("solo", 1));
    // The layer is deleted behind the list's back. The count dropping to 0 shows that destruction
    // unlinks it, without which the list would keep a pointer to freed memory.
    delete other.GetHead();
    EXPECT_EQ(other.GetCount(), 0);
}

// An observer that logs the protocol and answers from a script.
class ScriptedObserver : public CDrawObserver {
public:
    std::vector<std::string> log;
    // Answer for objects other than the stopping one: 0 lets the object be drawn, kSkip passes
    // over it, and 1 ends the layer.
    int onObject = 0;
    int stopAtObject = -1; // set state 2 and end the layer at this object number

    int BeforeLayer(CGraphicLayer& layer) override
    {
        log.push_back("before " + std::string(layer.GetName()));
        // The base class still decides whether the layer is entered, so the script changes nothing
        // but the answers to objects.
        return CDrawObserver::BeforeLayer(layer);
    }
    int OnObject(CGraphicObject&, CGraphicLayer&) override
    {
        log.push_back("object");
        // The number is compared before it is counted up, so objects are numbered from 0 and the
        // default of -1 matches none.
        if (objects_++ == stopAtObject) {
            SetState(kStop);
            return 1;
        }
        return onObject;
    }
    int AfterLayer(CGraphicLayer& layer) override
    {
        log.push_back("after " + std::string(layer.GetName()));
        return 0;
    }

private:
    // Runs on across layers and is not reset, so stopAtObject counts through a whole broadcast.
    int objects_ = 0;
};

// The layers get draw order 1; a test that needs another order sets it before inserting the layer.
std::unique_ptr<CGraphicLayer> LayerWithSquares(
    const std::string& name, std::initializer_list<FloatRect> boxes)
{
    auto layer = Layer(name, 1);
    for (const FloatRect& b : boxes)
        layer->Append(std::make_unique<CRectanglePrimitive>(b));
    return layer;
}

int Drawn(const CRecordingDevice& device)
{
    int n = 0;
    for (const RecordedOperation& op : device.operations)
        n += op.name == "DrawRectangle";
    return n;
}

TEST(GraphicLayer, ObserverProtocol)
{
    CRecordingDevice device;
    device.SetClipRect({0, 0, 10, 10});
    auto layer = LayerWithSquares("L", {{1, 1, 2, 2}, {20, 20, 30, 30}, {10, 10, 12, 12}});
    ScriptedObserver observer;
    // The third square shares just the corner (10, 10) with the clip rectangle. Touching counts as
    // inside, so two objects reach the observer and both are drawn.
    layer->Draw(device, &observer, true); // the outside square is passed over unseen
    EXPECT_EQ(observer.log, (std::vector<std::string> {"before L", "object", "object", "after L"}));
    EXPECT_EQ(Drawn(device), 2);
    EXPECT_TRUE(device.operations.back().clip);

    device.Clear();
    ScriptedObserver skipper;
    skipper.onObject = CDrawObserver::kSkip;
    // Without clipping all three squares are offered. kSkip suppresses the drawing but lets the
    // layer run to its AfterLayer call.
    layer->Draw(device, &skipper, false);
    EXPECT_EQ(Drawn(device), 0);
    EXPECT_EQ(skipper.log.back(), "after L");

    ScriptedObserver ender;
    ender.onObject = 1;
    layer->Draw(device, &ender, false);
    // Answering 1 ends the layer at its first object, and AfterLayer is not called.
    EXPECT_EQ(ender.log, (std::vector<std::string> {"before L", "object"}));

    layer->SetVisible(0);
    ScriptedObserver unseen;
    layer->Draw(device, &unseen, false);
    // Visibility is tested before the observer hears of the layer, so not even BeforeLayer is
    // logged.
    EXPECT_TRUE(unseen.log.empty());
    layer->DrawGrouped(device, &unseen, false); // grouped drawing ignores visibility
    // Five entries: before, three objects and after, since nothing is clipped.
    EXPECT_EQ(unseen.log.size(), 5u);
}

TEST(GraphicLayer, StateTwoStopsTheBroadcastAfterThatLayer)
{
    CSortedObjectList list;
    list.Insert(LayerWithSquares("one", {{1, 1, 2, 2}}));
    auto two = LayerWithSquares("two", {{1, 1, 2, 2}, {3, 3, 4, 4}});
    two->SetDrawOrder(2);
    list.Insert(std::move(two));
    auto three = LayerWithSquares("three", {{1, 1, 2, 2}});
    three->SetDrawOrder(3);
    list.Insert(std::move(three));
    CRecordingDevice device;
    ScriptedObserver observer;
    // Object 0 is in layer one, objects 1 and 2 are in layer two. Objects 0 and 1 are drawn, which
    // gives the two rectangles expected below.
    observer.stopAtObject = 2; // the second object of layer two
    list.DrawLayers(device, &observer, false);
    EXPECT_EQ(Drawn(device), 2);
    EXPECT_EQ(observer.log.back(), "object");
    EXPECT_EQ(std::count(observer.log.begin(), observer.log.end(), "before three"), 0);

    // An observer already stopped skips the first layer and ends the pass.
    CDrawObserver stopped;
    stopped.SetState(CDrawObserver::kStop);
    device.Clear();
    list.DrawLayers(device, &stopped, false);
    EXPECT_EQ(Drawn(device), 0);
}

TEST(GraphicLayer, HitsInListOrderFromSelectableLayersOnly)
{
    auto layer = LayerWithSquares("L", {{0, 0, 5, 5}, {3, 3, 8, 8}, {50, 50, 60, 60}});
    CHitList hits;
    // The region from 4 to 4.5 lies inside both the 0 to 5 and the 3 to 8 square, and far from the
    // third.
    CRectPickRegion region({4, 4, 4.5f, 4.5f});
    layer->CollectHits(region, hits);
    ASSERT_EQ(hits.GetCount(), 2);
    EXPECT_EQ(hits.GetAt(0).object, layer->Objects().First());
    EXPECT_EQ(hits.GetAt(1).layer, layer.get());
    layer->SetSelectable(0);
    // The hit list is not cleared between the calls, so a count still at 2 means the unselectable
    // layer added nothing.
    layer->CollectHits(region, hits);
    EXPECT_EQ(hits.GetCount(), 2);
    // An index past the count yields an entry with a null object.
    EXPECT_EQ(hits.GetAt(7).object, nullptr);
}

TEST(GraphicLayer, IteratorSurvivesRemovalOfWhatItReturned)
{
    auto layer = LayerWithSquares("L", {{0, 0, 1, 1}, {2, 2, 3, 3}, {4, 4, 5, 5}});
    CGraphicLayerIterator it(*layer);
    int seen = 0;
    // The returned object is deleted before the next call, so the iterator must not need it to
    // find its successor.
    while (CGraphicObject* o = it.Next()) {
        ++seen;
        layer->Remove(o); // unlinked and deleted as it goes
    }
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(layer->GetCount(), 0);

    auto filtered = LayerWithSquares("F", {{0, 0, 1, 1}, {2, 2, 3, 3}, {4, 4, 5, 5}});
    CGraphicLayerIterator f(*filtered);
    // The window meets the first square at the corner (1, 1) and the third at (4, 4); sharing a
    // corner is enough to pass.
    const FloatRect window {1, 1, 4, 4};
    f.SetFilter(&window);
    int passed = 0;
    while (f.Next())
        ++passed;
    EXPECT_EQ(passed, 3); // all touch the window
    const FloatRect corner {4.5f, 4.5f, 9, 9};
    f.SetFilter(&corner);
    // The loop above ran to the end, so the iterator has to go back to the start before the new
    // filter can be tried.
    f.Reset();
    passed = 0;
    while (f.Next())
        ++passed;
    EXPECT_EQ(passed, 1);
}

TEST(HitList, PagesAndPageTableGrow)
{
    CHitList hits;
    // 256 hits fill one page exactly; the next one opens a second page.
    for (int i = 0; i < 256; ++i)
        hits.Add(nullptr, nullptr);
    EXPECT_EQ(hits.GetPageCount(), 1);
    // The address 8 is a marker to compare with and is not dereferenced here.
    hits.Add(reinterpret_cast<CGraphicObject*>(8), nullptr);
    EXPECT_EQ(hits.GetPageCount(), 2);
    EXPECT_EQ(hits.GetAt(256).object, reinterpret_cast<CGraphicObject*>(8));
    EXPECT_EQ(hits.GetPageTableCapacity(), 32);
    // 32 pages of 256 hold 8192 hits. The 8193rd needs page 33, which no longer fits a table of
    // 32, so the table grows to 64.
    while (hits.GetCount() < 32 * 256 + 1)
        hits.Add(nullptr, nullptr);
    EXPECT_EQ(hits.GetPageCount(), 33);
    EXPECT_EQ(hits.GetPageTableCapacity(), 64);
}

} // namespace
