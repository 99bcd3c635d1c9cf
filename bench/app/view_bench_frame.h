// The program's frame as far as the map view and the map model ask it in the benchmarks: never
// busy elsewhere, never cancelling; pumping lets the view's events run.
#pragma once

#include "app/long_operation_frame.h"
#include "app/view/map_view_services.h"
#include "tools/maprender/headless_view.h"

#include <QApplication>

#include <string>

namespace benchframe {

class Frame : public headless::Frame, public IMapViewFrame, public ILongOperationFrame {
public:
    IMainFrame* GetMainFrame() override { return this; }
    void SetBusy(bool flag) override
    {
        QApplication::processEvents();
        busy_ = flag;
    }
    bool IsBusy() const override { return busy_; }
    void SetStopRequest(bool) override { }
    void PumpMessages(bool) override { QApplication::processEvents(); }
    int IsCancelRequested() override { return 0; }
    void SetInfoText(int, const std::string&) override { }
    void SetStatusPane0Text(const std::string&) override { }
    bool IsActiveMapView(const CMapView&) const override { return true; }
    bool UsesMetricUnits() const override { return true; }

private:
    bool busy_ = false;
};

} // namespace benchframe
