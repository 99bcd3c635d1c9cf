// The map tools driven by the mouse on the real view: what each gesture does to the view's
// extent, the texts it shows, the completion it calls, and that its exclusive-or feedback leaves
// the picture exactly as it was once the gesture ends.
#include "app/view/geographic_position.h"
#include "app/view/tip_window.h"
#include "app/view/tools/circle_tool.h"
#include "app/view/tools/default_view_tool.h"
#include "app/view/tools/distance_display.h"
#include "app/view/tools/gesture_completions.h"
#include "app/view/tools/map_tool.h"
#include "app/view/tools/measure_tool.h"
#include "app/view/tools/pan_tool.h"
#include "app/view/tools/polygon_select_tool.h"
#include "app/view/tools/tool_cursors.h"
#include "app/view/tools/tracking_shape.h"
#include "app/view/tools/zoom_rect_tool.h"
#include "coordsys/coordinate_system.h"
#include "coordsys/dictionary_file.h"
#include "graphics/polygon_pick_region.h"
#include "map_tool_test_support.h"
#include "map_view_test_support.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_feature.h"
#include "mapmodel/records/map_header.h"
#include "platform/messages/resource_text.h"
#include "tests/coordsys/proj_oracle.h"

#include <QStyleHints>

#include <optional>

namespace {

using tooltest::Mouse;
using viewtest::MapViewTest;
using viewtest::WaitFor;
using Tool = CMapView::Tool;

// The window's picture and the back buffer, to compare before and after a gesture.
struct Pictures {
    QImage front;
    QImage back;
    friend bool operator==(const Pictures&, const Pictures&) = default;
};

class MapToolTest : public MapViewTest {
protected:
    CMapView& Shown()
    {
        CMapView& v = ShowView(800, 500);
        EXPECT_TRUE(WaitForPasses(1));
        return v;
    }
    Pictures Take() const
    {
        view->GetSurface()->EndIfCurrent();
        return {view->GetSurface()->FrontImage().copy(), view->GetSurface()->BackBuffer().copy()};
    }
    bool IsCurrent(Tool tool) const { return &view->GetCurrentTool() == &view->GetTool(tool); }
    template <typename T> T& ToolOf(Tool tool) const { return static_cast<T&>(view->GetTool(tool)); }

    // The map in the system of a dictionary key, around two places: its extent three times the
    // larger side of their box, by PROJ (an empty projection: the system's coordinates are degrees).
    void UseSystem(const char* key, const std::string& projection, GeographicPosition a, GeographicPosition b)
    {
        SetDictionaryDirectory(MAPDESK_DATA_DIR "/");
        const std::unique_ptr<CoordinateSystem> system = CreateCoordinateSystem(key);
        ASSERT_TRUE(system) << key;
        MapHeader& header = *document.map.GetHeader();
        header.settings.SetFromCoordinateSystem(*system);
        header.centreLatitude = (a.latitude + b.latitude) / 2;
        header.centreLongitude = (a.longitude + b.longitude) / 2;
        const std::vector<CoordinatePair> points = OnTheMap(projection, {a, b});
        ASSERT_EQ(points.size(), 2u);
        header.width = header.height
            = 3 * std::max(std::fabs(points[1][0] - points[0][0]), std::fabs(points[1][1] - points[0][1]));
        DeriveMapExtent(header);
        view->OnUpdate(nullptr, UpdateHint::kRebuildFromHeader);
        ASSERT_TRUE(WaitForPasses(view->GetPassCount() + 1));
    }
    static std::vector<CoordinatePair> OnTheMap(
        const std::string& projection, const std::vector<GeographicPosition>& places)
    {
        std::vector<CoordinatePair> points;
        for (const GeographicPosition& p : places)
            points.push_back({p.longitude, p.latitude});
        return projection.empty() ? points : coordsystest::RunProj(projection, points, false);
    }
    // The client pixel of a place.
    QPoint Pixel(const std::string& projection, GeographicPosition place) const
    {
        const CoordinatePair p = OnTheMap(projection, {place}).at(0);
        const FloatPoint pixel
            = view->Geometry().SurfaceToClient(view->Geometry().MapToSurface({p[0], p[1]}));
        return {int(std::lround(pixel.x)), int(std::lround(pixel.y))};
    }
    // The length on the ellipsoid between what lies under two pixels: PROJ's inverse of their map
    // coordinates, then geod.
    double OracleMetres(const std::string& projection, const std::string& ellipsoid, QPoint a, QPoint b) const
    {
        const MapPoint pa = view->Geometry().ClientToMap(a.x(), a.y());
        const MapPoint pb = view->Geometry().ClientToMap(b.x(), b.y());
        std::vector<CoordinatePair> positions {{pa.x, pa.y}, {pb.x, pb.y}};
        if (!projection.empty())
            positions = coordsystest::RunProj(projection, positions, true);
        const std::vector<double> metres
            = coordsystest::RunGeod(ellipsoid, {{positions.at(0), positions.at(1)}});
        return metres.empty() ? NAN : metres[0];
    }
};

// The number of a shown length ("Distance: 1,234.567 kilometres") in the user's locale.
double ShownNumber(const std::string& shown)
{
    const std::string number = shown.substr(shown.find(':') + 2);
    QString digits = QString::fromStdString(number.substr(0, number.find(' ')));
    digits.remove(QLocale().groupSeparator());
    bool ok = false;
    const double value = QLocale().toDouble(digits, &ok);
    EXPECT_TRUE(ok) << shown;
    return value;
}

// A completion action that records what it was handed.
class RecordingAction : public CWindowHolder {
public:
    RecordingAction(CMapView& view, std::vector<std::string>& log)
        : CWindowHolder(view)
        , log_(log)
    {
    }
    ~RecordingAction() override { log_.push_back("deleted"); }
    void OnRectDone(int l, int t, int r, int b) override
    {
        log_.push_back("rect " + std::to_string(l) + " " + std::to_string(t) + " " + std::to_string(r) + " "
            + std::to_string(b));
    }
    void Complete() override { log_.push_back("complete"); }

private:
    std::vector<std::string>& log_;
};

// The visible map rectangle (x1, y1, x2, y2; y grows upwards).
struct MapRect {
    double x1, y1, x2, y2;
    double Width() const { return x2 - x1; }
    double Height() const { return y2 - y1; }
    double CentreX() const { return (x1 + x2) / 2; }
    double CentreY() const { return (y1 + y2) / 2; }
};

MapRect VisibleMapRect(CMapView& view)
{
    double r[4];
    view.GetVisibleWorldRect(r);
    return {r[0], r[1], r[2], r[3]};
}

// What the view shows after a zoom to the client rectangle between two corners: the rectangle's
// part of the visible map widened around its centre to the client's aspect.
MapRect ZoomedTo(const MapRect& visible, QPoint a, QPoint b, QSize client)
{
    const double perPixelX = visible.Width() / client.width();
    const double perPixelY = visible.Height() / client.height();
    const double x1 = visible.x1 + std::min(a.x(), b.x()) * perPixelX;
    const double x2 = visible.x1 + std::max(a.x(), b.x()) * perPixelX;
    const double y1 = visible.y2 - std::max(a.y(), b.y()) * perPixelY; // client y grows downwards
    const double y2 = visible.y2 - std::min(a.y(), b.y()) * perPixelY;
    const double aspect = double(client.width()) / client.height();
    double width = x2 - x1, height = y2 - y1;
    if (width / height < aspect)
        width = height * aspect;
    else
        height = width / aspect;
    const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    return {cx - width / 2, cy - height / 2, cx + width / 2, cy + height / 2};
}

// Dragging and clicking with the zoom tool: a drag shows the dragged part of the map, widened to
// the window's aspect; a click (3 pixels or less in one direction) zooms in around its point. The
// band is gone and the default tool is back.
TEST_F(MapToolTest, TheZoomToolZoomsToTheDraggedRectangleOrInAtAClick)
{
    const QSize client(800, 500);
    std::optional<double> clickFactor;
    struct Case {
        const char* name;
        QPoint from, to;
        bool click;
    };
    for (const Case& c : {Case {"drag", {200, 100}, {600, 350}, false},
             Case {"drag-out-of-the-window", {500, 300}, {1200, 900}, false},
             Case {"four-pixels-wide-is-a-rectangle", {300, 200}, {304, 260}, false},
             Case {"click", {300, 200}, {300, 200}, true},
             Case {"three-pixels-wide-is-a-click", {300, 200}, {303, 260}, true}}) {
        SCOPED_TRACE(c.name);
        CMapView& v = Shown();
        const Pictures before = Take();
        const MapRect visible = VisibleMapRect(v);
        const double pixel = visible.Width() / client.width();
        const double pixelY = visible.Height() / client.height();
        const QPoint inside(std::min(c.to.x(), client.width() - 1), std::min(c.to.y(), client.height() - 1));

        v.OnZoomTool();
        EXPECT_TRUE(IsCurrent(Tool::Zoom));
        EXPECT_EQ(frame.status, LoadResourceString(62173));
        Mouse mouse(v);
        mouse.Press(c.from).Drag(c.from, c.to);
        if (c.from != c.to)
            EXPECT_NE(Take().front, before.front) << "the band shows while dragging";
        EXPECT_TRUE(v.HasCapture());
        mouse.Release(c.to);
        EXPECT_EQ(Take(), before) << "the band is gone before the new picture";
        const MapRect shown = VisibleMapRect(v);
        if (c.click) {
            // Centred on the click's middle, smaller by one factor in both directions.
            const QPoint middle((c.from.x() + inside.x()) / 2, (c.from.y() + inside.y()) / 2);
            EXPECT_NEAR(shown.CentreX(), visible.x1 + middle.x() * pixel, pixel);
            EXPECT_NEAR(shown.CentreY(), visible.y2 - middle.y() * pixelY, pixelY);
            const double factor = shown.Width() / visible.Width();
            EXPECT_LT(factor, 0.9);
            EXPECT_NEAR(shown.Height() / visible.Height(), factor, 1e-6);
            // The factor is fixed, whatever the few pixels moved.
            if (!clickFactor)
                clickFactor = factor;
            EXPECT_NEAR(factor, *clickFactor, 1e-6);
        } else {
            const MapRect expected = ZoomedTo(visible, c.from, inside, client);
            EXPECT_NEAR(shown.x1, expected.x1, 1.5 * pixel);
            EXPECT_NEAR(shown.y1, expected.y1, 1.5 * pixel);
            EXPECT_NEAR(shown.x2, expected.x2, 1.5 * pixel);
            EXPECT_NEAR(shown.y2, expected.y2, 1.5 * pixel);
        }
        EXPECT_TRUE(v.CanZoomPrevious());
        EXPECT_TRUE(IsCurrent(Tool::Default));
        EXPECT_FALSE(v.HasCapture());
        EXPECT_TRUE(WaitForPasses(2));
        view.reset();
    }
}

// Every drawing tool ends a gesture at a right click or at Escape with the picture exactly as it
// was and stays armed; the next right click goes back to the default tool and clears the text.
TEST_F(MapToolTest, ARightClickOrEscapeEndsTheGestureLeavingThePictureAsItWas)
{
    struct Case {
        const char* name;
        Tool tool;
        bool escape;
    };
    for (const Case& c : {Case {"zoom-right", Tool::Zoom, false}, Case {"zoom-escape", Tool::Zoom, true},
             Case {"measure-right", Tool::Measure, false}, Case {"measure-escape", Tool::Measure, true},
             Case {"circle-right", Tool::Circle, false}, Case {"circle-escape", Tool::Circle, true},
             Case {"pan-right", Tool::Pan, false}, Case {"pan-escape", Tool::Pan, true}}) {
        SCOPED_TRACE(c.name);
        CMapView& v = Shown();
        const Pictures before = Take();
        const FloatRect visible = v.Geometry().GetVisibleRect();
        if (c.tool == Tool::Circle)
            v.OnCircleSelect();
        else
            v.SetCurrentTool(v.GetTool(c.tool));
        Mouse mouse(v);
        mouse.Press({300, 200}).Drag({300, 200}, {420, 330});
        EXPECT_NE(Take().front, before.front);
        if (c.escape)
            mouse.Key(Qt::Key_Escape);
        else
            mouse.Press({420, 330}, Qt::RightButton).Release({420, 330}, Qt::RightButton);
        EXPECT_EQ(Take(), before);
        EXPECT_TRUE(IsCurrent(c.tool));
        EXPECT_FALSE(v.HasCapture());
        // The left button's release after the cancel changes nothing.
        mouse.Release({420, 330});
        EXPECT_EQ(v.Geometry().GetVisibleRect(), visible);
        EXPECT_TRUE(IsCurrent(c.tool));
        EXPECT_TRUE(v.GetSelection().IsEmpty());
        mouse.Click({420, 330}, Qt::RightButton);
        EXPECT_TRUE(IsCurrent(Tool::Default));
        EXPECT_EQ(frame.status, "");
        EXPECT_EQ(Take(), before);
        view.reset();
    }
}

// A click centres the view on the clicked point and shows twice the width and height.
TEST_F(MapToolTest, TheRecentreToolCentresOnTheClickedPoint)
{
    CMapView& v = Shown();
    v.ZoomToDraggedRect(200, 100, 600, 350); // well inside the zoom limits either way
    ASSERT_TRUE(WaitForPasses(2));
    const MapRect visible = VisibleMapRect(v);
    const double pixelX = visible.Width() / 800, pixelY = visible.Height() / 500;
    v.OnRecenterTool();
    EXPECT_EQ(frame.status, LoadResourceString(62172));
    Mouse(v).Click({150, 120});
    const MapRect shown = VisibleMapRect(v);
    EXPECT_NEAR(shown.CentreX(), visible.x1 + 150 * pixelX, pixelX);
    EXPECT_NEAR(shown.CentreY(), visible.y2 - 120 * pixelY, pixelY);
    EXPECT_NEAR(shown.Width(), 2 * visible.Width(), pixelX);
    EXPECT_NEAR(shown.Height(), 2 * visible.Height(), pixelY);
    EXPECT_TRUE(v.CanZoomPrevious());
    EXPECT_TRUE(IsCurrent(Tool::Default));
}

// The picture follows the mouse while the button is down, uncovered strips in the background;
// the release moves the map by the same amount.
TEST_F(MapToolTest, ThePanToolMovesThePictureWithTheMouse)
{
    CMapView& v = Shown();
    v.ZoomToDraggedRect(200, 100, 600, 350);
    ASSERT_TRUE(WaitForPasses(2));
    const Pictures before = Take();
    const MapRect visible = VisibleMapRect(v);
    const double pixel = visible.Width() / 800;
    v.OnPanTool();
    EXPECT_EQ(frame.status, LoadResourceString(62171));
    Mouse mouse(v);
    mouse.Press({400, 250}).Drag({400, 250}, {490, 190});
    const QImage moving = Take().front;
    EXPECT_EQ(moving.copy(90, 0, 710, 440), before.front.copy(0, 60, 710, 440));
    EXPECT_EQ(Take().back, before.back) << "the back buffer keeps the picture while the mouse moves";
    mouse.Release({490, 190});
    // The map moved with the mouse, 90 pixels right and 60 up: the view shows what lay left of
    // and below it, at the same size.
    const MapRect shown = VisibleMapRect(v);
    EXPECT_NEAR(shown.CentreX(), visible.CentreX() - 90 * pixel, pixel / 10);
    EXPECT_NEAR(shown.CentreY(), visible.CentreY() - 60 * pixel, pixel / 10);
    EXPECT_NEAR(shown.Width(), visible.Width(), pixel / 10);
    EXPECT_NEAR(shown.Height(), visible.Height(), pixel / 10);
    EXPECT_TRUE(IsCurrent(Tool::Default));
    EXPECT_TRUE(WaitForPasses(3));
}

// The length of the dragged line in the information bar, in the unit option of the moment; the
// tip shows it beside the mouse.
// The sample map's coordinate system as PROJ writes it, and its figure of the earth: the
// authalic sphere of WGS 84.
constexpr const char* kSampleProjection = "+proj=mill +ellps=WGS84 +R_A +lon_0=0";
constexpr const char* kSampleSphere = "+R=6371007.180918475";
constexpr const char* kWgs84 = "+ellps=WGS84";

TEST_F(MapToolTest, TheMeasureToolShowsTheLengthOfTheLine)
{
    REQUIRE_ORACLE(
        coordsystest::HaveProj() && testsupport::HaveProgram("geod"), "PROJ's proj and geod (proj-bin)");
    CMapView& v = Shown();
    const Pictures before = Take();
    struct Case {
        const char* name;
        bool metric;
        QPoint to;
        double metresPerUnit; // of the unit shown
        const char* unit;
    };
    for (const Case& c : {Case {"kilometres", true, {400, 200}, 1000, "kilometres"},
             Case {"miles", false, {400, 200}, 1609.344, "miles"},
             Case {"diagonal", true, {280, 440}, 1000, "kilometres"}}) {
        SCOPED_TRACE(c.name);
        frame.metric = c.metric;
        v.OnMeasureTool();
        EXPECT_EQ(frame.status, LoadResourceString(62181));
        Mouse mouse(v);
        mouse.Press({100, 200}).Drag({100, 200}, c.to);
        const std::string& shown = frame.info[0];
        EXPECT_NE(shown.find(c.unit), std::string::npos) << shown;
        const double expected
            = OracleMetres(kSampleProjection, kSampleSphere, {100, 200}, c.to) / c.metresPerUnit;
        EXPECT_NEAR(ShownNumber(shown), expected, 0.0015) << shown;
        EXPECT_EQ(v.GetTipWindow().GetText().toStdString(), shown);
        mouse.Release(c.to);
        EXPECT_TRUE(IsCurrent(Tool::Default));
        EXPECT_EQ(frame.status, "");
        EXPECT_EQ(Take(), before);
    }
}

// Between two places the measure tool and the circle's radius show the length of the geodesic on
// the ellipsoid (or sphere) of the map's coordinate system, whatever the system's unit, as PROJ's
// inverse and geod give it for the pixels under the mouse.
TEST_F(MapToolTest, LengthsAreMeasuredOnTheEllipsoid)
{
    REQUIRE_ORACLE(
        coordsystest::HaveProj() && testsupport::HaveProgram("geod"), "PROJ's proj and geod (proj-bin)");
    const GeographicPosition london {51.5074, -0.1278}, paris {48.8566, 2.3522};
    const GeographicPosition oslo {59.9139, 10.7522}, stockholm {59.3293, 18.0686};
    const GeographicPosition phoenix {33.4484, -112.0740}, flagstaff {35.1983, -111.6513};
    const GeographicPosition madrid {40.4168, -3.7038}, rome {41.9028, 12.4964};
    struct Case {
        const char* key;
        std::string projection;
        const char* ellipsoid;
        GeographicPosition from, to;
        Tool tool;
        bool metric;
        double metresPerUnit;
        const char* shown;
    };
    const std::string utm33 = "+proj=utm +zone=33 +ellps=WGS84";
    const std::string britishGrid
        = "+proj=tmerc +lat_0=49 +lon_0=-2 +k=0.9996012717 +x_0=400000 +y_0=-100000 +ellps=airy";
    const std::string arizonaFeet = "+proj=tmerc +lat_0=31 +lon_0=-111.916666666666667 +k=0.9999 +x_0=213360"
                                    " +y_0=0 +ellps=GRS80 +units=ft";
    for (const Case& c : {
             Case {"ESRI54003", kSampleProjection, kSampleSphere, london, paris, Tool::Measure, false,
                 1609.344, "Distance: "},
             Case {"ESRI54003", kSampleProjection, kSampleSphere, oslo, stockholm, Tool::Measure, true, 1000,
                 "Distance: "},
             Case {"EPSG32633", utm33, kWgs84, oslo, stockholm, Tool::Measure, true, 1000, "Distance: "},
             Case {"EPSG32633", utm33, kWgs84, stockholm, oslo, Tool::Circle, true, 1000, "Radius: "},
             Case {"EPSG27700", britishGrid, "+ellps=airy", london, paris, Tool::Circle, false, 1609.344,
                 "Radius: "},
             Case {"EPSG6405", arizonaFeet, "+ellps=GRS80", phoenix, flagstaff, Tool::Measure, false,
                 1609.344, "Distance: "},
             Case {"EPSG4326", "", kWgs84, madrid, rome, Tool::Measure, true, 1000, "Distance: "},
         }) {
        SCOPED_TRACE(std::string(c.key) + " " + c.shown);
        if (!view)
            Shown();
        UseSystem(c.key, c.projection, c.from, c.to);
        frame.metric = c.metric;
        const QPoint from = Pixel(c.projection, c.from), to = Pixel(c.projection, c.to);
        ASSERT_TRUE(view->rect().contains(from) && view->rect().contains(to)) << from.x() << " " << to.x();
        view->SetCurrentTool(view->GetTool(c.tool));
        Mouse mouse(*view);
        mouse.Press(from).Drag(from, to);
        const std::string shown = frame.info[0];
        EXPECT_EQ(shown.rfind(c.shown, 0), 0u) << shown;
        const double expected = OracleMetres(c.projection, c.ellipsoid, from, to) / c.metresPerUnit;
        EXPECT_NEAR(ShownNumber(shown), expected, 0.0015) << shown;
        mouse.Release(to);
    }
}

// Where the map's system gives no position for an end, the length is the horizontal length on the
// map plane in the ground unit.
TEST_F(MapToolTest, WithoutPositionsTheLengthIsHorizontal)
{
    CMapView& v = Shown();
    frame.metric = true;
    const auto measure = [&](QPoint from, QPoint to) {
        v.OnMeasureTool();
        Mouse mouse(v);
        mouse.Press(from).Drag(from, to);
        const std::string shown = frame.info[0];
        mouse.Release(to);
        return ShownNumber(shown);
    };
    // Beyond the pole of the sample's world: no position there.
    v.ZoomOut();
    v.ZoomOut();
    ASSERT_TRUE(WaitForPasses(v.GetPassCount() + 1));
    double latitude = 0, longitude = 0;
    ASSERT_TRUE(v.PixelToGeographic(400, 250, latitude, longitude));
    ASSERT_FALSE(v.PixelToGeographic(400, 5, latitude, longitude));
    double metresPerPixel = v.GetVisibleWidth() * v.GetUnitsFactor() / 800;
    EXPECT_NEAR(measure({400, 250}, {400, 5}), 245 * metresPerPixel / 1000, 0.0015);

    // A system the library cannot build.
    v.ZoomToFullExtent();
    ASSERT_TRUE(WaitForPasses(v.GetPassCount() + 1));
    document.map.GetHeader()->settings.projectionKey = "NO SUCH PROJECTION";
    metresPerPixel = v.GetVisibleWidth() * v.GetUnitsFactor() / 800;
    EXPECT_NEAR(measure({100, 200}, {400, 200}), 300 * metresPerPixel / 1000, 0.0015);
    EXPECT_NEAR(measure({100, 200}, {280, 440}), 300 * metresPerPixel / 1000, 0.0015);
}

TEST_F(MapToolTest, DistancesSwitchUnitsAtTheirThresholds)
{
    CMapView& v = Shown();
    // Zoomed in until a few pixels are less than a kilometre and less than a mile.
    for (int i = 0; i < 10; ++i)
        v.ZoomIn();
    const double metresPerPixel = v.GetVisibleWidth() * v.GetUnitsFactor() / 800;
    const int pixelsPerKm = int(std::ceil(1000 / metresPerPixel));
    ASSERT_GT(pixelsPerKm, 2);
    frame.metric = true;
    EXPECT_NE(FormatPixelLength(v, pixelsPerKm - 2, 62182).find(" metres"), std::string::npos);
    EXPECT_NE(FormatPixelLength(v, pixelsPerKm + 1, 62182).find(" kilometres"), std::string::npos);
    frame.metric = false;
    const int pixelsPerMile = int(std::ceil(1609.344 / metresPerPixel));
    EXPECT_NE(FormatPixelLength(v, pixelsPerMile - 2, 62182).find(" feet"), std::string::npos);
    EXPECT_NE(FormatPixelLength(v, pixelsPerMile + 1, 62182).find(" miles"), std::string::npos);
    EXPECT_EQ(MeasuredPixelLength(3, 4), 5);
}

// The circle's box goes to the completion action; the action is the tool's, and a new one
// replaces (deletes) the old.
TEST_F(MapToolTest, TheCircleToolHandsTheCirclesBoxToItsCompletionAction)
{
    CMapView& v = Shown();
    const Pictures before = Take();
    std::vector<std::string> log;
    CMapTool& circle = v.GetTool(Tool::Circle);
    circle.SetCompletionAction(std::make_unique<RecordingAction>(v, log));
    circle.SetCompletionAction(std::make_unique<RecordingAction>(v, log));
    EXPECT_EQ(log, std::vector<std::string> {"deleted"});
    circle.SetStatusText("circle");
    v.SetCurrentTool(circle);
    EXPECT_EQ(frame.status, "circle");
    EXPECT_EQ(v.GetTipWindow().GetShowDelay(), CTipWindow::kToolShowDelay);
    Mouse mouse(v);
    mouse.Press({400, 250}).Drag({400, 250}, {430, 290});
    EXPECT_NE(frame.info[0].find("Radius"), std::string::npos) << frame.info[0];
    mouse.Release({430, 290});
    // Radius 50 and the band's margin of 2.
    EXPECT_EQ(log, (std::vector<std::string> {"deleted", "rect 348 198 452 302"}));
    EXPECT_TRUE(IsCurrent(Tool::Default));
    EXPECT_EQ(v.GetTipWindow().GetShowDelay(), CTipWindow::kDefaultShowDelay);
    EXPECT_EQ(Take(), before);
    circle.SetCompletionAction(nullptr);
    EXPECT_EQ(log.back(), "deleted");
}

// The drawing tools' gestures: armed when made current, running from the press (the mouse
// held), back to armed at a right click with the tool still current, and left at a second right
// click, the default tool current again.
TEST_F(MapToolTest, ADrawingToolIsArmedThenRunsThenIsLeft)
{
    struct Case {
        const char* name;
        Tool tool;
        void (CMapView::*arm)();
    };
    for (const Case& c :
        {Case {"zoom", Tool::Zoom, &CMapView::OnZoomTool}, Case {"pan", Tool::Pan, &CMapView::OnPanTool},
            Case {"measure", Tool::Measure, &CMapView::OnMeasureTool},
            Case {"circle", Tool::Circle, &CMapView::OnCircleSelect}}) {
        SCOPED_TRACE(c.name);
        CMapView& v = Shown();
        const auto state = [&] {
            switch (c.tool) {
            case Tool::Zoom:
                return ToolOf<CZoomRectTool>(c.tool).GetState();
            case Tool::Pan:
                return ToolOf<CPanTool>(c.tool).GetState();
            case Tool::Measure:
                return ToolOf<CMeasureTool>(c.tool).GetState();
            default:
                return ToolOf<CCircleTool>(c.tool).GetState();
            }
        };
        EXPECT_EQ(state(), GestureState::Left);
        (v.*c.arm)();
        ASSERT_TRUE(IsCurrent(c.tool));
        EXPECT_EQ(state(), GestureState::Armed);
        Mouse mouse(v);
        mouse.Press({300, 200}).Drag({300, 200}, {360, 260});
        EXPECT_EQ(state(), GestureState::Running);
        EXPECT_TRUE(v.HasCapture());
        mouse.Press({360, 260}, Qt::RightButton).Release({360, 260}, Qt::RightButton);
        EXPECT_EQ(state(), GestureState::Armed);
        EXPECT_TRUE(IsCurrent(c.tool));
        EXPECT_FALSE(v.HasCapture());
        mouse.Release({360, 260});
        mouse.Press({360, 260}, Qt::RightButton).Release({360, 260}, Qt::RightButton);
        EXPECT_EQ(state(), GestureState::Left);
        EXPECT_TRUE(IsCurrent(Tool::Default));
        view.reset();
    }
}

// The event a tool is handed carries the map point under its pixel: the client's corners are the
// visible map rectangle's (the map's y grows upwards), its middle is the rectangle's centre.
TEST_F(MapToolTest, AToolsEventCarriesTheMapPointUnderItsPixel)
{
    CMapView& v = Shown();
    const MapRect visible = VisibleMapRect(v);
    const double pixel = visible.Width() / v.width();
    struct Case {
        QPoint at;
        double x, y;
    };
    for (const Case& c :
        {Case {{0, 0}, visible.x1, visible.y2}, Case {{v.width(), v.height()}, visible.x2, visible.y1},
            Case {{v.width() / 2, v.height() / 2}, visible.CentreX(), visible.CentreY()}}) {
        SCOPED_TRACE(c.at.x());
        const ToolEvent event = v.MakeToolEvent(c.at, Qt::ShiftModifier);
        EXPECT_EQ(event.pixel, c.at);
        EXPECT_NEAR(event.map.x, c.x, pixel);
        EXPECT_NEAR(event.map.y, c.y, pixel);
        EXPECT_EQ(event.modifiers, Qt::ShiftModifier);
    }
}

// The polygon's finished edges stay on the window (not in the back buffer) while the next
// follows the mouse; cancelling takes them all away.
TEST_F(MapToolTest, ThePolygonToolKeepsItsEdgesUntilThePolygonEnds)
{
    CMapView& v = Shown();
    const Pictures before = Take();
    v.OnPolygonSelect();
    EXPECT_TRUE(IsCurrent(Tool::Polygon));
    EXPECT_EQ(frame.status, LoadResourceString(62175));
    Mouse mouse(v);
    mouse.Click({200, 100}).Drag({200, 100}, {500, 120}).Click({500, 120}).Drag({500, 120}, {450, 400});
    const Pictures drawing = Take();
    EXPECT_EQ(drawing.back, before.back);
    // The first edge stays while the third follows the mouse.
    EXPECT_NE(drawing.front.copy(250, 95, 200, 30), before.front.copy(250, 95, 200, 30));
    ASSERT_NE(v.GetSelectionPolygon(), nullptr);
    EXPECT_EQ(v.GetSelectionPolygon()->GetVertices().size(), 2u);
    mouse.Click({450, 400}, Qt::RightButton);
    EXPECT_EQ(v.GetSelectionPolygon(), nullptr);
    EXPECT_EQ(Take(), before);
    EXPECT_TRUE(IsCurrent(Tool::Default));
    EXPECT_TRUE(v.GetSelection().IsEmpty());
}

// Leaving the polygon tool for another erases only the edge that follows the mouse.
TEST_F(MapToolTest, TheTrackingShapeErasesOnlyItsMovingEdge)
{
    CMapView& v = Shown();
    CWindowSurface& surface = *v.GetSurface();
    const QImage before = Take().front;
    QImage withFirstEdge;
    {
        CTrackingShape shape(&surface);
        shape.Start({100, 100});
        shape.MoveTo({300, 100});
        surface.EndIfCurrent();
        withFirstEdge = surface.FrontImage().copy();
        shape.Start({300, 100});
        shape.MoveTo({300, 300});
        shape.MoveTo({310, 300});
        surface.EndIfCurrent();
        EXPECT_NE(surface.FrontImage(), withFirstEdge);
    }
    surface.EndIfCurrent();
    EXPECT_EQ(surface.FrontImage(), withFirstEdge);
    EXPECT_NE(withFirstEdge, before);
}

// A press and release within 4 pixels is a click that selects at the point; 4 pixels in one
// direction start a rectangle, which selects what it meets.
TEST_F(MapToolTest, TheDefaultToolTellsAClickFromARectangle)
{
    CMapView& v = Shown();
    const Pictures before = Take();
    Mouse mouse(v);
    mouse.Press({400, 150}).Move({403, 147}).Release({403, 147});
    // An object with a link is selected once no second click has come.
    EXPECT_TRUE(WaitFor(
        [&] { return ToolOf<CDefaultViewTool>(Tool::Default).GetState() == CDefaultViewTool::State::Idle; },
        3000));
    const int clicked = v.GetSelection().GetCount();
    EXPECT_LE(clicked, 1);

    mouse.Press({300, 100}).Move({304, 101});
    EXPECT_EQ(ToolOf<CDefaultViewTool>(Tool::Default).GetState(), CDefaultViewTool::State::Dragging);
    EXPECT_TRUE(v.HasCapture());
    mouse.Drag({304, 101}, {500, 300}).Release({500, 300});
    EXPECT_FALSE(v.HasCapture());
    EXPECT_GT(v.GetSelection().GetCount(), clicked);
    EXPECT_NE(frame.info[1].find(std::to_string(v.GetSelection().GetCount())), std::string::npos)
        << frame.info[1];
    EXPECT_NE(Take().front, before.front) << "the selection is highlighted";
    // Clearing removes the highlight: the picture is as it was.
    v.OnClearSelection();
    EXPECT_TRUE(v.GetSelection().IsEmpty());
    EXPECT_EQ(Take(), before);

    // A right press during a drag cancels it; its release opens no menu.
    int menus = 0;
    QObject::connect(&v, &CMapView::ContextMenuRequested, [&] { ++menus; });
    mouse.Press({300, 100}).Drag({300, 100}, {400, 200});
    mouse.Press({400, 200}, Qt::RightButton).Release({400, 200}, Qt::RightButton);
    EXPECT_EQ(menus, 0);
    mouse.Release({400, 200});
    EXPECT_TRUE(v.GetSelection().IsEmpty());
    EXPECT_EQ(Take(), before);
    mouse.Click({400, 200}, Qt::RightButton);
    EXPECT_EQ(menus, 1);
}

// A click on an object with a link selects it only once the double-click time has passed; a
// double click follows the link instead: a map location opens as a map, any other is handed on.
TEST_F(MapToolTest, ADoubleClickFollowsTheLinkOfTheObject)
{
    CMapView& v = Shown();
    Mouse mouse(v);
    const QPoint at(400, 150);
    mouse.Move(at);
    CMapFeature* object = v.GetHoveredObject();
    ASSERT_NE(object, nullptr) << "an object lies at the point";
    for (const std::string key : {"https://example.org/other.mdmap", "https://example.org/page.html"}) {
        SCOPED_TRACE(key);
        object->SetKey(key);
        mouse.Move(at + QPoint(1, 0)).Move(at);
        mouse.Click(at);
        EXPECT_EQ(
            ToolOf<CDefaultViewTool>(Tool::Default).GetState(), CDefaultViewTool::State::AwaitingDoubleClick);
        EXPECT_TRUE(v.IsDoubleClickTimerRunning());
        EXPECT_EQ(frame.status, key);
        mouse.SecondClick(at);
        EXPECT_FALSE(v.IsDoubleClickTimerRunning());
        EXPECT_TRUE(v.GetSelection().IsEmpty());
    }
    EXPECT_EQ(frame.openedMaps, std::vector<std::string> {"https://example.org/other.mdmap"});
    EXPECT_EQ(frame.handedOver, std::vector<std::string> {"https://example.org/page.html"});

    mouse.Click(at);
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    EXPECT_TRUE(WaitFor([&] { return !v.GetSelection().IsEmpty(); }, interval * 4));
    EXPECT_EQ(v.GetSelection().GetCount(), 1);
}

// The tools' cursors are our own images with their hot spots.
TEST_F(MapToolTest, EachToolShowsItsCursor)
{
    CMapView& v = Shown();
    for (auto [tool, id] : {std::pair {Tool::Zoom, cursors::kZoom}, {Tool::Pan, cursors::kPan},
             {Tool::Recentre, cursors::kRecentre}, {Tool::Measure, cursors::kMeasure},
             {Tool::Circle, cursors::kCircle}, {Tool::Polygon, cursors::kPolygon}}) {
        SCOPED_TRACE(id);
        v.SetCurrentTool(v.GetTool(tool));
        const QCursor cursor = v.cursor();
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
        EXPECT_EQ(cursor.hotSpot(), ToolCursorHotSpot(id));
        EXPECT_FALSE(cursor.pixmap().toImage().isNull());
        EXPECT_GT(cursor.pixmap().width(), 0);
        v.RestoreDefaultTool();
    }
    EXPECT_EQ(v.cursor().shape(), Qt::ArrowCursor);
    v.BeginModalTool();
    EXPECT_EQ(v.cursor().shape(), Qt::WaitCursor);
    v.EndModalTool();
    EXPECT_EQ(v.cursor().shape(), Qt::ArrowCursor);
}

// Gestures without a shape end cleanly: a polygon closed at its first point, a circle of radius
// 0, a drag in a window of no size.
TEST_F(MapToolTest, GesturesWithoutAShapeEndCleanly)
{
    CMapView& v = Shown();
    const Pictures before = Take();
    v.OnPolygonSelect();
    Mouse mouse(v);
    mouse.Click({300, 200}).SecondClick({300, 200});
    EXPECT_EQ(v.GetSelectionPolygon(), nullptr);
    EXPECT_TRUE(IsCurrent(Tool::Default));
    EXPECT_FALSE(v.HasCapture());
    v.OnClearSelection();
    EXPECT_EQ(Take(), before);

    v.OnCircleSelect();
    mouse.Press({300, 200}).Release({300, 200});
    EXPECT_TRUE(IsCurrent(Tool::Default));
    v.OnClearSelection();
    EXPECT_EQ(Take(), before);

    v.resize(0, 0);
    ASSERT_TRUE(WaitFor([&] { return v.width() == 0 && v.height() == 0; }, 1000));
    const FloatRect visible = v.Geometry().GetVisibleRect();
    v.OnZoomTool();
    mouse.Press({0, 0}).Drag({0, 0}, {50, 40}).Release({50, 40});
    EXPECT_EQ(v.Geometry().GetVisibleRect(), visible);
    v.OnMeasureTool();
    mouse.Press({0, 0}).Drag({0, 0}, {50, 40}).Release({50, 40});
    EXPECT_TRUE(IsCurrent(Tool::Default));
    EXPECT_FALSE(v.HasCapture());
}

// While a pass draws, the wait tool is current: clicks, drags and double clicks do nothing.
TEST_F(MapToolTest, TheMouseWaitsWhileAPassDraws)
{
    CMapView& v = Shown();
    const FloatRect visible = v.Geometry().GetVisibleRect();
    bool waited = false;
    monitor->onPump = [&] {
        if (std::exchange(waited, true))
            return;
        EXPECT_TRUE(IsCurrent(Tool::Modal));
        EXPECT_EQ(v.cursor().shape(), Qt::WaitCursor);
        Mouse mouse(v);
        mouse.Click({400, 150}).SecondClick({400, 150});
        mouse.Press({300, 100}).Drag({300, 100}, {500, 300}).Release({500, 300});
        mouse.Key(Qt::Key_Escape);
    };
    v.OnUpdate(nullptr, UpdateHint::kRefreshWithoutMoving);
    ASSERT_TRUE(WaitForPasses(2));
    EXPECT_TRUE(waited);
    EXPECT_TRUE(IsCurrent(Tool::Default));
    EXPECT_TRUE(v.GetSelection().IsEmpty());
    EXPECT_TRUE(frame.openedMaps.empty());
    EXPECT_TRUE(frame.handedOver.empty());
    EXPECT_EQ(v.Geometry().GetVisibleRect(), visible);
}

// Without the main frame (the program closing) no tool arms and the mouse does nothing.
TEST_F(MapToolTest, NothingHappensWhileTheProgramCloses)
{
    CMapView& v = Shown();
    const FloatRect visible = v.Geometry().GetVisibleRect();
    frame.closing = true;
    v.OnZoomTool();
    EXPECT_TRUE(IsCurrent(Tool::Default));
    Mouse(v).Press({100, 100}).Drag({100, 100}, {300, 300}).Release({300, 300});
    EXPECT_EQ(v.Geometry().GetVisibleRect(), visible);
    EXPECT_TRUE(v.GetSelection().IsEmpty());
    frame.closing = false;
}

} // namespace
