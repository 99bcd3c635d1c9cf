// Navigation's questions answered by the program: the main frame's active map window, the
// application's home entry, profile and history, and its way of opening locations.
#pragma once

#include "app/navigation/navigation_host.h"

class CMainFrame;
class CMapApp;

class CFrameNavigationHost : public INavigationHost {
public:
    CFrameNavigationHost(CMapApp& app, CMainFrame& frame)
        : app_(app)
        , frame_(frame)
    {
    }

    bool IsClosing() const override;
    bool IsBusy() const override;
    std::string ActiveLocation() const override;
    bool IsActiveDocumentModified() const override;
    CMapView* ActiveMapView() const override;
    const MapHeader* ActiveMapHeader() const override;
    bool ReloadActiveDocument(UpdateHint hint) override;
    void OpenDocumentFile(const std::string& location, const std::string& viewRequest) override;
    void GetHome(std::string& location, std::string& request) const override;
    QSettings& Profile() override;
    CHistoryList* History() const override;
    void SetStatusPane0Text(const std::string& text) override;
    void SetBusy(bool busy) override;
    int HandToShell(const std::string& location) override;

private:
    CMapApp& app_;
    CMainFrame& frame_;
};
