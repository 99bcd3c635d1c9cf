// Selection on the sample map: by rectangle, circle and polygon drawn with the mouse, checked
// against shapely's intersects over the same shapes; the selection kept across a pass by the
// objects' texts; the counts per layer; the select-by-class dialog driven through its widgets.
#include "app/view/select_by_class_dialog.h"
#include "app/view/selection_set.h"
#include "graphics/hit_list.h"
#include "graphics/polygon_pick_region.h"
#include "graphics/recording_device.h"
#include "graphics/rubber_band.h"
#include "map_tool_test_support.h"
#include "map_view_test_support.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_feature.h"
#include "platform/messages/resource_text.h"
#include "platform/messages/scripted_message_sink.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <fstream>
#include <set>
#include <sstream>

namespace {

using tooltest::Mouse;
using viewtest::MapViewTest;

// The layers whose geometry the oracle reads: areas and lines.
const std::vector<std::string> kCheckedLayers {"Countries", "Borders"};

std::string Number(float v)
{
    std::ostringstream out;
    out.precision(9);
    out << v;
    return out.str();
}

std::string Coordinates(std::span<const FloatPoint> points)
{
    std::string text;
    for (const FloatPoint& p : points)
        text += (text.empty() ? "" : ", ") + Number(p.x) + " " + Number(p.y);
    return text;
}

// A ring closed for WKT.
std::vector<FloatPoint> Closed(std::span<const FloatPoint> ring)
{
    std::vector<FloatPoint> closed(ring.begin(), ring.end());
    if (!closed.empty() && !(closed.front().x == closed.back().x && closed.front().y == closed.back().y))
        closed.push_back(closed.front());
    return closed;
}

std::string PolygonWkt(std::span<const FloatPoint> ring)
{
    return "POLYGON((" + Coordinates(Closed(ring)) + "))";
}

// The geometry an object draws, as WKT; empty when it draws none the oracle reads.
std::string GeometryWkt(CGraphicObject& object)
{
    CRecordingDevice recorder;
    object.Draw(recorder, false);
    std::vector<std::string> rings, lines;
    for (const RecordedOperation& op : recorder.operations) {
        std::span<const FloatPoint> points(op.points);
        const std::vector<int> counts = op.counts.empty() ? std::vector<int> {int(points.size())} : op.counts;
        size_t at = 0;
        for (int count : counts) {
            const auto part = points.subspan(at, size_t(count));
            at += size_t(count);
            if ((op.name == "DrawPolygon" || op.name == "DrawPolygonSet") && part.size() >= 3)
                rings.push_back("((" + Coordinates(Closed(part)) + "))");
            else if ((op.name == "DrawPolyline" || op.name == "DrawPolylines") && part.size() >= 2)
                lines.push_back("(" + Coordinates(part) + ")");
        }
    }
    const auto join = [](const std::vector<std::string>& parts) {
        std::string text;
        for (const std::string& part : parts)
            text += (text.empty() ? "" : ", ") + part;
        return text;
    };
    if (!rings.empty())
        return "MULTIPOLYGON(" + join(rings) + ")";
    if (!lines.empty())
        return "MULTILINESTRING(" + join(lines) + ")";
    return {};
}

// The numbers in one set and not in the other, for the failure message.
std::string Differences(const std::set<int>& a, const std::set<int>& b)
{
    std::string text;
    for (int n : a)
        if (!b.count(n))
            text += " +" + std::to_string(n);
    for (int n : b)
        if (!a.count(n))
            text += " -" + std::to_string(n);
    return text;
}

class SelectionTest : public MapViewTest {
protected:
    void SetUp() override
    {
        MapViewTest::SetUp();
        // Objects are hit by their geometry, as shapely's intersects has it.
        QSettings().setValue("Selection/CentreOnly", 0);
        // The borders are selectable too, so that lines are checked as well as areas.
        CLayerIterator layers(document.map);
        while (CMapLayer* layer = layers.Next())
            if (layer->GetSettings().name == "Borders")
                layer->SetSelectable(1);
    }
    CMapView& Shown()
    {
        CMapView& v = ShowView(800, 500);
        EXPECT_TRUE(WaitForPasses(1));
        return v;
    }
    FloatPoint Surface(QPoint p) const
    {
        return view->GetSurface()->DeviceToWorld({float(p.x()), float(p.y())});
    }

    // The objects of the checked layers, numbered in draw order, that shapely finds the shape
    // (WKT in surface coordinates) intersects; and the same numbers of the selected objects.
    std::set<int> OracleSelection(const std::string& shape)
    {
        std::ostringstream input;
        input << shape << "\n";
        ForEachCheckedObject([&](int number, CMapFeature& object) {
            if (const std::string geometry = GeometryWkt(object); !geometry.empty())
                input << number << "\t" << geometry << "\n";
        });
        const std::string in = (dir / "oracle-in.txt").string();
        std::ofstream(in) << input.str();
        std::string out;
        EXPECT_EQ(testsupport::RunCommand("/usr/bin/python3 " + std::string(MAPDESK_SOURCE_DIR)
                          + "/tests/app/selection_oracle.py < " + in,
                      &out),
            0)
            << out;
        std::set<int> numbers;
        std::istringstream lines(out);
        for (int n; lines >> n;)
            numbers.insert(n);
        return numbers;
    }
    std::set<int> SelectedNumbers()
    {
        std::set<int> numbers;
        ForEachCheckedObject([&](int number, CMapFeature& object) {
            if (view->GetSelection().Contains(&object))
                numbers.insert(number);
        });
        return numbers;
    }
    void ForEachCheckedObject(const std::function<void(int, CMapFeature&)>& visit)
    {
        int number = 0;
        CLayerIterator layers(document.map);
        while (CMapLayer* layer = layers.Next()) {
            const bool checked = layer->IsSelectable()
                && std::count(kCheckedLayers.begin(), kCheckedLayers.end(), layer->GetSettings().name);
            CLayerChildIterator objects(*layer);
            while (CMapFeature* object = objects.Next()) {
                ++number;
                if (checked)
                    visit(number, *object);
            }
        }
    }
};

TEST_F(SelectionTest, ARectangleSelectsWhatShapelyFindsItMeets)
{
    REQUIRE_ORACLE(testsupport::HavePythonModule("shapely"), "python3-shapely");
    CMapView& v = Shown();
    for (auto [from, to] :
        {std::pair {QPoint(300, 120), QPoint(460, 260)}, {QPoint(620, 120), QPoint(520, 230)}}) {
        Mouse(v).Press(from).Drag(from, to).Release(to);
        const FloatPoint a = Surface(from), b = Surface(to);
        const std::vector<FloatPoint> box {{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, b.y}};
        const std::set<int> expected = OracleSelection(PolygonWkt(box));
        EXPECT_GT(expected.size(), 3u);
        EXPECT_EQ(SelectedNumbers(), expected) << Differences(SelectedNumbers(), expected);
    }
}

TEST_F(SelectionTest, ACircleSelectsWhatShapelyFindsItMeets)
{
    REQUIRE_ORACLE(testsupport::HavePythonModule("shapely"), "python3-shapely");
    CMapView& v = Shown();
    const QPoint centre(420, 170), edge(480, 210);
    v.OnCircleSelect();
    EXPECT_EQ(frame.status, LoadResourceString(62176));
    Mouse(v).Press(centre).Drag(centre, edge).Release(edge);
    // The circle is the ellipse inscribed in the band's box.
    CRubberBandCircle band(nullptr);
    band.Start({centre.x(), centre.y()});
    band.MoveTo({edge.x(), edge.y()});
    const DevicePixelRect r = band.GetRect();
    const FloatPoint a = Surface({r.x0, r.y0}), b = Surface({r.x1, r.y1});
    const CEllipsePickRegion ellipse(FloatRect {a.x, a.y, b.x, b.y}.Normalised());
    const std::set<int> expected = OracleSelection(PolygonWkt(ellipse.GetVertices()));
    EXPECT_GT(expected.size(), 3u);
    EXPECT_EQ(SelectedNumbers(), expected) << Differences(SelectedNumbers(), expected);
}

TEST_F(SelectionTest, APolygonSelectsWhatShapelyFindsItMeets)
{
    REQUIRE_ORACLE(testsupport::HavePythonModule("shapely"), "python3-shapely");
    CMapView& v = Shown();
    // A concave polygon whose edges cross.
    const std::vector<QPoint> corners {{350, 100}, {520, 130}, {380, 260}, {500, 270}};
    v.OnPolygonSelect();
    Mouse mouse(v);
    for (size_t i = 0; i + 1 < corners.size(); ++i)
        mouse.Click(corners[i]).Drag(corners[i], corners[i + 1]);
    mouse.Click(corners.back()).SecondClick(corners.back());
    EXPECT_EQ(v.GetSelectionPolygon(), nullptr);
    std::vector<FloatPoint> ring;
    for (QPoint p : corners)
        ring.push_back(Surface(p));
    // The crossing ring as the region fills it (non-zero winding): its two triangles.
    const std::set<int> expected = OracleSelection("MULTIPOLYGON(((" + Coordinates(Closed(ring)) + ")))");
    EXPECT_GT(expected.size(), 3u);
    EXPECT_EQ(SelectedNumbers(), expected) << Differences(SelectedNumbers(), expected);
}

// Shift adds to the selection; a click on an object with Shift takes it out again; the counts
// and the information bar follow.
TEST_F(SelectionTest, ShiftAddsAndTakesOut)
{
    CMapView& v = Shown();
    Mouse mouse(v);
    mouse.Press({380, 100}).Drag({380, 100}, {440, 160}).Release({440, 160});
    const int first = v.GetSelection().GetCount();
    ASSERT_GT(first, 0);
    mouse.Press({560, 150}, Qt::LeftButton, Qt::ShiftModifier);
    mouse.Drag({560, 150}, {620, 210}).Release({620, 210}, Qt::LeftButton, Qt::ShiftModifier);
    const int both = v.GetSelection().GetCount();
    EXPECT_GT(both, first);
    // Without Shift a new rectangle replaces the selection.
    mouse.Press({560, 150}).Drag({560, 150}, {620, 210}).Release({620, 210});
    EXPECT_EQ(v.GetSelection().GetCount(), both - first);

    // Objects of several layers: the count alone; of one layer: the count and its name.
    EXPECT_EQ(frame.info[1], v.GetSelection().StatusText());
    CSelectionSet one;
    CSelectionIterator objects(v.GetSelection());
    CMapFeature* object = objects.Next();
    ASSERT_NE(object, nullptr);
    one.Add(object, false);
    const std::string layer = CSelectionSet::LayerOf(*object)->GetSettings().name;
    EXPECT_EQ(one.StatusText(), FormatResourceString(62178, {"1", layer}));
    EXPECT_EQ(one.GetLayerCount(CSelectionSet::LayerOf(*object)), 1);
    EXPECT_FALSE(one.Add(object, false));
    EXPECT_TRUE(one.Remove(object, false));
    EXPECT_FALSE(one.Remove(object, false));
    EXPECT_EQ(one.GetLayerCount(CSelectionSet::LayerOf(*object)), 0);
    EXPECT_EQ(one.StatusText(), FormatResourceString(62179, {"0"}));

    // Deleting a layer takes exactly its objects out.
    CSelectedLayerIterator layers(v.GetSelection());
    const CMapLayer* first_layer = layers.Next();
    ASSERT_NE(first_layer, nullptr);
    const int inLayer = v.GetSelection().GetLayerCount(first_layer);
    const int total = v.GetSelection().GetCount();
    v.DeselectLayerObjects(*first_layer);
    EXPECT_EQ(v.GetSelection().GetCount(), total - inLayer);
    EXPECT_EQ(v.GetSelection().GetLayerCount(first_layer), 0);
}

// Each change of the view's selection goes out through its signal with the selection's text,
// which the view's frame shows in the selection's pane; a selection set of its own tells no one
// and leaves the information bar alone.
TEST_F(SelectionTest, ChangesGoOutThroughTheSelectionsSignal)
{
    CMapView& v = Shown();
    std::vector<std::string> told;
    QObject::connect(&v.GetMapSelection(), &CMapSelection::SelectionChanged,
        [&](const std::string& text) { told.push_back(text); });
    Mouse mouse(v);
    mouse.Press({380, 100}).Drag({380, 100}, {440, 160}).Release({440, 160});
    ASSERT_FALSE(v.GetSelection().IsEmpty());
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), v.GetSelection().StatusText());
    EXPECT_EQ(frame.info[1], told.back());
    CSelectionIterator objects(v.GetSelection());
    CMapFeature* object = objects.Next();

    v.OnClearSelection();
    EXPECT_EQ(told.back(), FormatResourceString(62179, {"0"}));
    EXPECT_EQ(frame.info[1], told.back());

    const size_t before = told.size();
    frame.info[1] = "as it was";
    CSelectionSet own;
    EXPECT_TRUE(own.Add(object, true));
    own.UpdateStatusText();
    own.RemoveAll(true);
    EXPECT_EQ(frame.info[1], "as it was");
    EXPECT_EQ(told.size(), before);
}

std::string Identity(const CMapFeature& object)
{
    return CSelectionSet::LayerOf(object)->GetSettings().name + "/" + std::string(object.GetName()) + "/"
        + std::string(object.GetDescription());
}

// A pass that reloads the layers selects the objects with the same texts again; a layer made
// invisible loses its part of the selection.
TEST_F(SelectionTest, TheSelectionSurvivesAPassByTheObjectsTexts)
{
    CMapView& v = Shown();
    Mouse(v).Press({300, 120}).Drag({300, 120}, {460, 260}).Release({460, 260});
    std::multiset<std::string> before;
    CSelectionIterator objects(v.GetSelection());
    while (CMapFeature* object = objects.Next())
        before.insert(Identity(*object));
    ASSERT_GT(before.size(), 3u);
    const int passes = v.GetPassCount();
    v.OnUpdate(nullptr, UpdateHint::kRefreshWithoutMoving);
    ASSERT_TRUE(WaitForPasses(passes + 1));
    std::multiset<std::string> after;
    CSelectionIterator again(v.GetSelection());
    while (CMapFeature* object = again.Next()) {
        // Every selected object is one the layers hold now.
        CMapLayer* layer = CSelectionSet::LayerOf(*object);
        bool held = false;
        CLayerChildIterator children(*layer);
        while (CMapFeature* child = children.Next())
            held |= child == object;
        EXPECT_TRUE(held);
        after.insert(Identity(*object));
    }
    // The same objects, also those without a description (the cities): none more.
    EXPECT_EQ(after, before);
    EXPECT_EQ(v.GetHoveredObject(), nullptr);

    CLayerIterator layers(document.map);
    CMapLayer* hidden = nullptr;
    while (CMapLayer* layer = layers.Next())
        if (v.GetSelection().GetLayerCount(layer) > 0)
            hidden = layer;
    ASSERT_NE(hidden, nullptr);
    const int total = v.GetSelection().GetCount(), dropped = v.GetSelection().GetLayerCount(hidden);
    hidden->SetVisible(0);
    v.OnUpdate(nullptr, UpdateHint::kRefreshWithoutMoving);
    ASSERT_TRUE(WaitForPasses(passes + 2));
    EXPECT_EQ(v.GetSelection().GetCount(), total - dropped);
    EXPECT_EQ(v.GetSelection().GetLayerCount(hidden), 0);
}

// The dialog offers the visible, selectable layers holding objects (last in draw order first);
// the objects chosen in it become the selection.
TEST_F(SelectionTest, TheSelectByClassDialogSelectsTheChosenObjects)
{
    CMapView& v = Shown();
    CMapLayer* countries = nullptr;
    CLayerIterator layers(document.map);
    std::vector<std::string> offered;
    layers.ResetToTail();
    while (CMapLayer* layer = layers.Previous()) {
        if (layer->GetSettings().name == "Countries")
            countries = layer;
        if (layer->IsVisible() && layer->IsSelectable() && layer->GetCount() > 0)
            offered.push_back(layer->GetSettings().name);
    }
    ASSERT_NE(countries, nullptr);
    bool driven = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CSelectByClassDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* layerList = dialog->findChild<QListWidget*>("layerList");
        auto* classList = dialog->findChild<QListWidget*>("classList");
        std::vector<std::string> shown;
        for (int row = 0; row < layerList->count(); ++row)
            shown.push_back(layerList->item(row)->text().toStdString());
        EXPECT_EQ(shown, offered);
        const auto row = std::find(offered.begin(), offered.end(), "Countries") - offered.begin();
        layerList->setCurrentRow(int(row));
        EXPECT_EQ(classList->count(), countries->GetCount());
        dialog->findChild<QPushButton*>("selectAllButton")->click();
        EXPECT_EQ(classList->selectedItems().size(), countries->GetCount());
        dialog->findChild<QPushButton*>("selectNoneButton")->click();
        EXPECT_TRUE(classList->selectedItems().isEmpty());
        classList->item(0)->setSelected(true);
        classList->item(2)->setSelected(true);
        driven = true;
        dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    v.OnSelectByClass();
    EXPECT_TRUE(driven);
    EXPECT_EQ(v.GetSelection().GetCount(), 2);
    EXPECT_EQ(v.GetSelection().GetLayerCount(countries), 2);
    EXPECT_EQ(frame.info[1], FormatResourceString(62178, {"2", "Countries"}));

    // Nothing to choose: the dialog says so and ends at once.
    CLayerIterator all(document.map);
    while (CMapLayer* layer = all.Next())
        layer->SetSelectable(0);
    CScriptedMessageSink messages;
    CHitList chosen;
    CSelectByClassDialog empty(document.map, chosen, &v);
    EXPECT_EQ(empty.exec(), QDialog::Rejected);
    EXPECT_EQ(messages.ShownIds(), std::vector<int> {62360});
}

// A redraw asked for while a modal dialog of the view is open waits for the dialog and follows
// it; the objects the dialog lists stay those of the map meanwhile.
TEST_F(SelectionTest, ARedrawAskedForDuringTheDialogFollowsIt)
{
    CMapView& v = Shown();
    const int passes = v.GetPassCount();
    int duringDialog = -1;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CSelectByClassDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        v.ZoomIn();
        v.repaint();
        viewtest::WaitFor([] { return false; }, 300);
        duringDialog = v.GetPassCount();
        dialog->findChild<QListWidget*>("classList")->item(0)->setSelected(true);
        dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
    v.OnSelectByClass();
    EXPECT_EQ(duringDialog, passes);
    EXPECT_EQ(v.GetSelection().GetCount(), 1);
    ASSERT_TRUE(WaitForPasses(passes + 1));
    EXPECT_FALSE(v.IsRedrawNeeded());
    // The pass kept the chosen object selected.
    EXPECT_EQ(v.GetSelection().GetCount(), 1);
}

} // namespace
