// What the map view tests need of the program: a main frame that records what the view tells
// it and can ask a pass to stop, a document over a map loaded directly from the sample map,
// and a progress monitor that pumps events as the program's does.
#pragma once

#include "app/view/map_view.h"
#include "compress/compressed_file.h"
#include "graphics/graphic_object.h"
#include "graphics/graphics_library.h"
#include "graphics/window_surface.h"
#include "mapmodel/map_data.h"
#include "mapmodel/services/draw_progress_monitor.h"
#include "mapmodel/services/map_services.h"
#include "tests/main/test_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace viewtest {

class FakeFrame : public IMainFrame, public IMapApp, public IMapViewFrame {
public:
    // IMainFrame.
    void SetInfoText0(const std::string& text) override { info[0] = text; }
    void SetProgress(int, const std::string&) override { }
    int IsCancelRequested() override
    {
        ++cancelQuestions;
        if (cancelAfter > 0 && cancelQuestions >= cancelAfter)
            escapeHeld = true;
        return stop || escapeHeld ? 1 : 0;
    }
    int FetchToLocalFile(const std::string&, std::string&, bool&, std::span<const std::uint8_t>, int) override
    {
        return 1;
    }
    int DecompressFile(const std::string& source, const std::string& target, bool) override
    {
        return ::DecompressFile(source, target) == 0 ? 0 : -1;
    }
    int CompressFile(const std::string&, const std::string&, bool) override { return -1; }
    // IMapApp.
    IMainFrame* GetMainFrame() override { return closing ? nullptr : this; }
    bool GetVersionString(const std::string&, std::string&) override { return false; }
    // IMapViewFrame.
    void SetBusy(bool flag) override
    {
        QApplication::processEvents();
        busy = flag;
        stop = !flag;
        QApplication::processEvents();
    }
    bool IsBusy() const override { return busy; }
    void SetStopRequest(bool flag) override
    {
        stop = flag;
        stopRequests += flag ? 1 : 0;
    }
    void SetInfoText(int pane, const std::string& text) override { info[pane] = text; }
    void SetStatusPane0Text(const std::string& text) override { status = text; }
    bool IsActiveMapView(const CMapView&) const override { return active; }
    bool UsesMetricUnits() const override { return metric; }
    void OpenMapLocation(const std::string& location) override { openedMaps.push_back(location); }
    void HandOverLocation(const std::string& location) override { handedOver.push_back(location); }

    bool closing = false;
    bool busy = false;
    bool stop = true;
    bool escapeHeld = false;
    // The Escape key goes down at this cancel question (0: never).
    int cancelAfter = 0;
    int cancelQuestions = 0;
    int stopRequests = 0;
    bool active = true;
    bool metric = true;
    std::map<int, std::string> info;
    std::string status;
    std::vector<std::string> openedMaps;
    std::vector<std::string> handedOver;
};

// Pumps every few objects and asks the frame whether to stop, as the program's monitor does
// on its clock; onPump runs at every pump, for a test to act in the middle of a pass.
class PumpingMonitor : public CDrawProgressMonitor {
public:
    static constexpr int kObjectsPerPump = 50;

    int AddBounds(const FloatRect&, CGraphicLayer&) override { return Count(); }
    int AddQuadBounds(const std::array<FloatPoint, 4>&, CGraphicLayer&) override { return Count(); }
    std::int64_t GetObjectCount() const override { return objects; }
    int OnObject(CGraphicObject& object, CGraphicLayer& layer) override
    {
        FloatRect box;
        object.GetBoundingBox(box);
        return AddBounds(box, layer);
    }
    int BeforeLayer(CGraphicLayer&) override
    {
        if (IMainFrame* frame = GetMainFrame()) {
            if (auto* views = dynamic_cast<IMapViewFrame*>(frame))
                views->SetStopRequest(false);
            return GetState();
        }
        SetState(kStop);
        return kStop;
    }

    std::int64_t objects = 0;
    int pumps = 0;
    std::function<void()> onPump;

private:
    int Count()
    {
        if (++objects % kObjectsPerPump == 0) {
            ++pumps;
            if (onPump)
                onPump();
            QApplication::processEvents();
            IMainFrame* frame = GetMainFrame();
            if (!frame || frame->IsCancelRequested())
                SetState(kStop);
        }
        return GetState();
    }
};

// A document holding one map, loaded from a file the way the program opens it.
class FakeDocument : public IMapViewDocument, public IMapDocument {
public:
    FakeDocument()
        : map(this)
    {
    }
    CMapData* GetMapData() override { return &map; }
    std::string GetLocation() const override { return location; }
    void UpdateOtherViews(CMapView*, UpdateHint hint) override { hints.push_back(hint); }
    IMapView* FindView() override { return view; }

    bool Open(const std::string& file, const testsupport::ScratchDir& dir)
    {
        const std::string working = (dir / ("working" + std::to_string(++opened))).string();
        if (::DecompressFile(file, working) != 0)
            return false;
        map.Open(file, working);
        location = file;
        return map.IsLoaded();
    }

    CMapData map;
    IMapView* view = nullptr;
    std::string location;
    std::vector<UpdateHint> hints;
    int opened = 0;
};

inline std::string SampleMap()
{
    return std::string(MAPDESK_DATA_DIR) + "/sample.mdmap";
}

// Runs events until the condition holds or the time is up.
inline bool WaitFor(const std::function<bool()>& condition, int milliseconds = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The share of pixels that differ by more than the tolerance in any channel.
inline double DifferingShare(const QImage& a, const QImage& b, int tolerance = 8)
{
    if (a.size() != b.size())
        return 1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    long differing = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row), q = y.pixel(column, row);
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance
                || std::abs(qBlue(p) - qBlue(q)) > tolerance)
                ++differing;
        }
    return double(differing) / (double(x.width()) * x.height());
}

// A view on the sample map, shown at a size and drawn once.
class MapViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The profile of these tests is their own.
        QSettings::setPath(
            QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(dir.Path().string()));
        ASSERT_TRUE(StartGraphicsLibrary());
        ASSERT_TRUE(document.Open(SampleMap(), dir));
    }
    void TearDown() override
    {
        view.reset();
        StopGraphicsLibrary();
    }

    CMapView& ShowView(int width, int height)
    {
        view = std::make_unique<CMapView>(document, [this](CWindowSurface&) {
            auto made = std::make_unique<PumpingMonitor>();
            monitor = made.get();
            return made;
        });
        document.view = view.get();
        view->resize(width, height);
        view->show();
        view->OnInitialUpdate();
        return *view;
    }
    bool WaitForPasses(int count)
    {
        return WaitFor([&] { return view->GetPassCount() >= count && !view->IsDrawing(); });
    }
    QImage Front() const
    {
        view->GetSurface()->EndIfCurrent();
        return view->GetSurface()->FrontImage().copy();
    }

    testsupport::ScratchDir dir;
    FakeFrame frame;
    ScopedMapModelServices services {MapModelServices {&frame, nullptr, nullptr}};
    FakeDocument document;
    std::unique_ptr<CMapView> view;
    PumpingMonitor* monitor = nullptr;
};

} // namespace viewtest
