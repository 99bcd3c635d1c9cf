// The map window in the main window: the view's commands are offered only while a map window is
// there and its map is drawn, they reach its view through the command table and their standard
// keys, and Close closes the window. Zoom to Selection shows the selected objects; Set as Home
// keeps the current view as the home, in the profile too; Page Setup's page (paper, orientation,
// margins) is the one the print goes out on, read back by poppler's pdfinfo. The windows bear the
// program's icons.
#include "app/command_ids.h"
#include "app/layers/layer_list_view.h"
#include "app/map_child_frame.h"
#include "app/map_document.h"
#include "app/page_setup_dialog.h"
#include "app/view/map_view.h"
#include "app/view/view_request.h"
#include "graphics/graphics_library.h"
#include "mapmodel/map_feature.h"
#include "tests/app/app_test_support.h"
#include "tests/main/test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

using namespace apptest;

namespace {

const std::vector<int> kViewCommands
    = {cmd::kZoomIn, cmd::kZoomOut, cmd::kZoomWhole, cmd::kFilePrint, cmd::kEditCopy, cmd::kCopyPosition,
        cmd::kFileClose, cmd::kFileSave, cmd::kFileSaveAs, cmd::kToolSelect, cmd::kToolZoom, cmd::kToolPan,
        cmd::kToolMeasure, cmd::kToolRecentre, cmd::kSelectCircle, cmd::kSelectPolygon, cmd::kSelectByClass};

using CommandRunner = std::function<bool(int)>;

bool WaitFor(const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 30000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class MapChildFrameTest : public ::testing::Test {
protected:
    MapChildFrameTest()
    {
        StartGraphicsLibrary();
        started_.Frame().resize(800, 600);
        started_.Frame().show();
    }
    ~MapChildFrameTest() override { StopGraphicsLibrary(); }

    bool Enabled(int id) { return started_.Frame().Commands().QueryState(id).IsEnabled(); }
    // The map window of the sample map, once its first drawing has ended.
    CMapChildFrame& OpenSample()
    {
        CMapDocument* document = started_.app.OpenDocumentFile(MAPDESK_DATA_DIR "/sample.mdmap");
        EXPECT_NE(document, nullptr);
        CMapChildFrame* frame = started_.Frame().ActiveMapFrame();
        EXPECT_NE(frame, nullptr);
        EXPECT_TRUE(WaitFor([&] { return frame->View().GetPassCount() > 0 && frame->View().CanUseMap(); }));
        return *frame;
    }
    double VisibleWidth(CMapChildFrame& frame)
    {
        WaitFor([&] { return frame.View().CanUseMap(); });
        return frame.View().GetVisibleWidth();
    }

    AppFolders folders_;
    CScriptedMessageSink messages_;
    StartedApp started_ {folders_};
};

TEST_F(MapChildFrameTest, TheViewsCommandsNeedAMapWindow)
{
    for (int id : kViewCommands)
        EXPECT_FALSE(Enabled(id)) << id;
    CMapChildFrame& frame = OpenSample();
    EXPECT_TRUE(frame.widget()->isAncestorOf(&frame.View()));
    EXPECT_TRUE(frame.widget()->isAncestorOf(&frame.LayerList()));
    EXPECT_EQ(frame.windowTitle().toStdString(), frame.Document().GetTitle());
    for (int id : kViewCommands)
        EXPECT_TRUE(Enabled(id)) << id;
    // Zoom back has a step to go back to only after a zoom.
    EXPECT_FALSE(Enabled(cmd::kZoomBack));
    // The tool commands arm the view's tools; clearing needs a selection.
    EXPECT_FALSE(Enabled(cmd::kClearSelection));
    ASSERT_TRUE(started_.Frame().Commands().Execute(cmd::kToolZoom));
    EXPECT_EQ(&frame.View().GetCurrentTool(), &frame.View().GetTool(CMapView::Tool::Zoom));
    ASSERT_TRUE(started_.Frame().Commands().Execute(cmd::kToolSelect));
    EXPECT_EQ(&frame.View().GetCurrentTool(), &frame.View().GetTool(CMapView::Tool::Default));

    ASSERT_TRUE(started_.Frame().Commands().Execute(cmd::kFileClose));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(started_.Frame().MapFrames().empty());
    for (int id : kViewCommands)
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(messages_.Shown().empty());
}

// Zoom in halves the visible width, zoom out doubles it, the whole map shows the extent; the
// standard zoom keys run the same commands.
TEST_F(MapChildFrameTest, ZoomCommandsAndTheirKeysReachTheView)
{
    CMapChildFrame& frame = OpenSample();
    CCommandTable& commands = started_.Frame().Commands();
    EXPECT_EQ(commands.Action(cmd::kZoomIn)->shortcut(), QKeySequence(QKeySequence::ZoomIn));
    EXPECT_EQ(commands.Action(cmd::kZoomOut)->shortcut(), QKeySequence(QKeySequence::ZoomOut));
    ASSERT_TRUE(commands.Execute(cmd::kZoomWhole));
    const double whole = VisibleWidth(frame);
    ASSERT_GT(whole, 0);

    ASSERT_TRUE(commands.Execute(cmd::kZoomIn));
    EXPECT_NEAR(VisibleWidth(frame), whole / 2, whole * 1e-6);
    EXPECT_TRUE(Enabled(cmd::kZoomBack));
    ASSERT_TRUE(commands.Execute(cmd::kZoomOut));
    EXPECT_NEAR(VisibleWidth(frame), whole, whole * 1e-6);

    started_.Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&started_.Frame()));
    frame.View().setFocus();
    QTest::keySequence(&frame.View(), QKeySequence(QKeySequence::ZoomIn));
    EXPECT_NEAR(VisibleWidth(frame), whole / 2, whole * 1e-6);
    QTest::keySequence(&frame.View(), QKeySequence(QKeySequence::ZoomIn));
    EXPECT_NEAR(VisibleWidth(frame), whole / 4, whole * 1e-6);
    ASSERT_TRUE(commands.Execute(cmd::kZoomWhole));
    EXPECT_NEAR(VisibleWidth(frame), whole, whole * 1e-6);
}

FloatRect SelectionBox(const CMapView& view)
{
    std::optional<FloatRect> united;
    CSelectionIterator objects(view.GetSelection());
    while (CMapFeature* object = objects.Next()) {
        FloatRect box {};
        object->GetBoundingBox(box);
        united = united ? UnionRect(*united, box.Normalised()) : box.Normalised();
    }
    return united.value_or(FloatRect {});
}

TEST_F(MapChildFrameTest, ZoomToSelectionShowsTheSelectedObjectsAndZoomBackReturns)
{
    CMapView& view = OpenSample().View();
    EXPECT_FALSE(Enabled(cmd::kZoomToSelection));
    const FloatRect whole = view.Geometry().GetVisibleRect().Normalised();
    // A small rectangle near the middle of the window catches a few countries.
    const int cx = view.width() / 2, cy = view.height() / 2;
    view.SelectInDeviceRect(cx - 20, cy - 20, cx + 20, cy + 20);
    ASSERT_FALSE(view.GetSelection().IsEmpty());
    ASSERT_TRUE(Enabled(cmd::kZoomToSelection));
    const FloatRect selected = SelectionBox(view);

    ASSERT_TRUE(started_.Frame().Commands().Execute(cmd::kZoomToSelection));
    ASSERT_TRUE(WaitFor([&] { return view.CanUseMap(); }));
    const FloatRect shown = view.Geometry().GetVisibleRect().Normalised();
    const float slack = 1e-3f * (whole.x1 - whole.x0);
    EXPECT_LE(shown.x0, selected.x0 + slack);
    EXPECT_GE(shown.x1, selected.x1 - slack);
    EXPECT_LE(shown.y0, selected.y0 + slack);
    EXPECT_GE(shown.y1, selected.y1 - slack);
    // Fitted to the window: one side of the selection's box fills the view's side.
    const float fillX = (selected.x1 - selected.x0) / (shown.x1 - shown.x0);
    const float fillY = (selected.y1 - selected.y0) / (shown.y1 - shown.y0);
    EXPECT_NEAR(std::max(fillX, fillY), 1.0f, 0.02f);
    EXPECT_LT(shown.x1 - shown.x0, whole.x1 - whole.x0);

    ASSERT_TRUE(Enabled(cmd::kZoomBack));
    ASSERT_TRUE(started_.Frame().Commands().Execute(cmd::kZoomBack));
    const FloatRect back = view.Geometry().GetVisibleRect().Normalised();
    EXPECT_NEAR(back.x0, whole.x0, slack);
    EXPECT_NEAR(back.x1, whole.x1, slack);

    ASSERT_TRUE(started_.Frame().Commands().Execute(cmd::kClearSelection));
    EXPECT_FALSE(Enabled(cmd::kZoomToSelection));
    EXPECT_TRUE(messages_.Shown().empty());
}

TEST_F(MapChildFrameTest, SetAsHomeKeepsTheCurrentViewAsTheHome)
{
    CMapView& view = OpenSample().View();
    ASSERT_TRUE(started_.Frame().Commands().Execute(cmd::kZoomIn));
    ASSERT_TRUE(WaitFor([&] { return view.CanUseMap(); }));
    std::string position;
    ASSERT_TRUE(view.GetPositionText(position));
    ASSERT_TRUE(Enabled(cmd::kStorePosition));
    ASSERT_TRUE(started_.Frame().Commands().Execute(cmd::kStorePosition));

    EXPECT_EQ(started_.profile->value("Settings/Home").toString().toStdString(), position);
    std::string home;
    started_.app.GetHomeLocation(home);
    const size_t separator = position.find(kViewRequestSeparator);
    ASSERT_NE(separator, std::string::npos);
    EXPECT_EQ(home, position.substr(0, separator));
    EXPECT_EQ(started_.app.HomeViewRequest(), position.substr(separator));
    EXPECT_TRUE(messages_.Shown().empty());
}

// Prints the sample map from the print dialog into a PDF file; the page size pdfinfo reads.
QSizeF PrintedPageSize(CommandRunner run, const std::string& pdf)
{
    bool sawPrint = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        sawPrint = dialog != nullptr;
        if (!dialog)
            return;
        // Without a print server the dialog prints to the file its file field names.
        auto* file = dialog->findChild<QLineEdit*>("filename");
        if (file)
            file->setText(QString::fromStdString(pdf));
        else
            ADD_FAILURE() << "the print dialog has no file field";
        dialog->accept();
    });
    EXPECT_TRUE(run(cmd::kFilePrint));
    EXPECT_TRUE(sawPrint);
    std::string info;
    EXPECT_EQ(testsupport::RunCommand("pdfinfo " + pdf, &info), 0);
    // "Page size:      595.276 x 419.528 pts (A5)"
    // Streams read in the classic locale, whatever the process runs under.
    const size_t at = info.find("Page size:");
    std::istringstream size(at == std::string::npos ? std::string() : info.substr(at + 10));
    double width = 0, height = 0;
    std::string by;
    if (!(size >> width >> by >> height) || by != "x")
        ADD_FAILURE() << info;
    return {width, height};
}

TEST_F(MapChildFrameTest, ThePageSetUpIsThePagePrintedOn)
{
    REQUIRE_ORACLE(testsupport::HaveProgram("pdfinfo"), "poppler-utils");
    OpenSample();
    ASSERT_TRUE(Enabled(cmd::kFilePrintSetup));
    // The user picks A5 in landscape; margins that leave no room are refused first.
    bool sawSetup = false;
    bool refused = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CPageSetupDialog*>(QApplication::activeModalWidget());
        sawSetup = dialog != nullptr;
        if (!dialog)
            return;
        auto* paper = dialog->findChild<QComboBox*>("paper");
        paper->setCurrentIndex(paper->findText(QPageSize::name(QPageSize::A5)));
        QTest::mouseClick(dialog->findChild<QRadioButton*>("landscape"), Qt::LeftButton);
        auto* left = dialog->findChild<QDoubleSpinBox*>("left");
        auto* right = dialog->findChild<QDoubleSpinBox*>("right");
        left->setValue(100);
        right->setValue(100);
        auto* ok = dialog->findChild<QDialogButtonBox*>("buttons")->button(QDialogButtonBox::Ok);
        QTest::mouseClick(ok, Qt::LeftButton);
        refused = dialog->isVisible();
        left->setValue(10);
        right->setValue(10);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    ASSERT_TRUE(started_.Frame().Commands().Execute(cmd::kFilePrintSetup));
    ASSERT_TRUE(sawSetup);
    EXPECT_TRUE(refused);
    EXPECT_EQ(messages_.ShownIds(), std::vector<int> {62650});

    const auto run = [this](int id) { return started_.Frame().Commands().Execute(id); };
    const QSizeF a5 = PrintedPageSize(run, (folders_.Path() / "a5.pdf").string());
    // A5 is 148 x 210 mm: 419.5 x 595.3 points, turned.
    EXPECT_NEAR(a5.width(), 595.3, 1);
    EXPECT_NEAR(a5.height(), 419.5, 1);

    // Cancel keeps the page; the next print is on it again.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<CPageSetupDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    ASSERT_TRUE(started_.Frame().Commands().Execute(cmd::kFilePrintSetup));
    const QSizeF again = PrintedPageSize(run, (folders_.Path() / "again.pdf").string());
    EXPECT_NEAR(again.width(), a5.width(), 0.5);
    EXPECT_NEAR(again.height(), a5.height(), 0.5);
}

// An icon as shown on white, against rsvg-convert's drawing of its picture at the same size:
// the mean difference per colour channel.
double DifferenceFromOracle(const QIcon& icon, const std::string& svg, int side)
{
    testsupport::ScratchDir dir;
    const std::string png = (dir / "icon.png").string();
    const std::string size = " -w " + std::to_string(side) + " -h " + std::to_string(side);
    if (testsupport::RunCommand("rsvg-convert -b white" + size + " -o " + png + " " + svg) != 0)
        return 255;
    const QImage oracle = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
    QImage shown(side, side, QImage::Format_RGB32);
    shown.fill(Qt::white);
    QPainter(&shown).drawPixmap(0, 0, icon.pixmap(side, side));
    if (oracle.size() != shown.size())
        return 255;
    double sum = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const QRgb a = oracle.pixel(x, y), b = shown.pixel(x, y);
            sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b))
                + std::abs(qBlue(a) - qBlue(b));
        }
    return sum / (3.0 * side * side);
}

// The main window bears the program's icon, a map window the map document's.
TEST_F(MapChildFrameTest, WindowsShowTheProgramsIcons)
{
    REQUIRE_ORACLE(testsupport::HaveProgram("rsvg-convert"), "librsvg2-bin");
    CMapChildFrame& frame = OpenSample();
    const std::string icons = MAPDESK_SOURCE_DIR "/res/icons/";
    struct Case {
        QWidget* window;
        std::string picture, other;
    };
    const Case cases[] = {{&frame, "application-x-mapdesk-map.svg", "mapdesk.svg"},
        {&started_.Frame(), "mapdesk.svg", "application-x-mapdesk-map.svg"}};
    for (const Case& c : cases) {
        ASSERT_FALSE(c.window->windowIcon().isNull()) << c.picture;
        for (int side : {16, 32}) {
            EXPECT_LT(DifferenceFromOracle(c.window->windowIcon(), icons + c.picture, side), 8) << c.picture;
            EXPECT_GT(DifferenceFromOracle(c.window->windowIcon(), icons + c.other, side), 8) << c.picture;
        }
    }
}

// A new map window opens maximised exactly when the active one is; only the first window of
// the program follows the option.
TEST(MapChildFrameMaximised, ANewWindowTakesTheActiveWindowsStateFirst)
{
    struct Case {
        int option;
        bool activeMaximised;
    };
    const Case cases[] = {{1, false}, {0, true}, {1, true}, {0, false}};
    StartGraphicsLibrary();
    for (const Case& c : cases) {
        SCOPED_TRACE(
            "option " + std::to_string(c.option) + ", active maximised " + std::to_string(c.activeMaximised));
        CScriptedMessageSink messages;
        AppFolders folders;
        {
            std::unique_ptr<QSettings> profile = folders.OpenProfile();
            profile->setValue("Settings/OneWindowPerMap", 1);
            profile->setValue("Settings/MaximizeMapWindows", c.option);
        }
        const std::filesystem::path other = folders.Path() / "other.mdmap";
        std::filesystem::copy_file(MAPDESK_DATA_DIR "/sample.mdmap", other);
        StartedApp started(folders);
        started.Frame().resize(800, 600);
        started.Frame().show();
        ASSERT_NE(started.app.OpenDocumentFile(MAPDESK_DATA_DIR "/sample.mdmap"), nullptr);
        CMapChildFrame* first = started.Frame().ActiveMapFrame();
        ASSERT_NE(first, nullptr);
        QApplication::processEvents();
        EXPECT_EQ(first->isMaximized(), c.option == 1);
        if (c.activeMaximised)
            first->showMaximized();
        else
            first->showNormal();
        QApplication::processEvents();
        ASSERT_EQ(first->isMaximized(), c.activeMaximised);
        ASSERT_NE(started.app.OpenDocumentFile(other.string()), nullptr);
        CMapChildFrame* second = started.Frame().ActiveMapFrame();
        ASSERT_NE(second, nullptr);
        ASSERT_NE(second, first);
        QApplication::processEvents();
        EXPECT_EQ(second->isMaximized(), c.activeMaximised);
    }
    StopGraphicsLibrary();
}

} // namespace
