// What a drawing pass of the map model needs of the program when there is no window: a main
// frame that never cancels (and fetches nothing, so remote layers stay empty), a view that shows
// the whole map with world coordinates equal to map coordinates, and a progress monitor that
// counts. Used by maprender and the map benchmarks.
#pragma once

#include "compress/compressed_file.h"
#include "graphics/window_surface.h"
#include "mapmodel/records/map_header.h"
#include "mapmodel/services/app_services.h"
#include "mapmodel/services/draw_progress_monitor.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace headless {

constexpr double kMetresPerInch = 0.0254;
constexpr double kScreenDpi = 96;

// A main frame that never cancels; files are never fetched (a map's remote layers stay empty).
class Frame : public IMainFrame, public IMapApp {
public:
    void SetInfoText0(const std::string&) override { }
    void SetProgress(int, const std::string&) override { }
    int IsCancelRequested() override { return 0; }
    int FetchToLocalFile(const std::string&, std::string&, bool&, std::span<const std::uint8_t>, int) override
    {
        return 1;
    }
    int DecompressFile(const std::string& source, const std::string& target, bool) override
    {
        return ::DecompressFile(source, target) == 0 ? 0 : -1;
    }
    int CompressFile(const std::string& source, const std::string& target, bool) override
    {
        return ::CompressFile(source, target) == 0 ? 0 : -1;
    }
    IMainFrame* GetMainFrame() override { return this; }
    bool GetVersionString(const std::string&, std::string&) override { return false; }
};

// The whole map fitted into the picture; world coordinates are map coordinates.
class WholeMapView : public IMapView, public IMapDocument {
public:
    void Fit(const std::array<double, 4>& extent, int width, int height)
    {
        double scale = std::max((extent[2] - extent[0]) / width, (extent[3] - extent[1]) / height);
        double cx = (extent[0] + extent[2]) / 2, cy = (extent[1] + extent[3]) / 2;
        visible_ = {
            cx - scale * width / 2, cy - scale * height / 2, cx + scale * width / 2, cy + scale * height / 2};
        extent_ = extent;
        denominator_ = scale / (kMetresPerInch / kScreenDpi);
        width_ = width;
        height_ = height;
    }

    void GetExtentRect(double rect[4]) override { std::copy(extent_.begin(), extent_.end(), rect); }
    void GetVisibleWorldRect(double rect[4]) override { std::copy(visible_.begin(), visible_.end(), rect); }
    void GetFloatExtent(float rect[4]) override
    {
        std::transform(extent_.begin(), extent_.end(), rect, ToFloat);
    }
    void GetVisibleRect(float rect[4]) override
    {
        std::transform(visible_.begin(), visible_.end(), rect, ToFloat);
    }
    void MapToSurface(const double mapPoint[2], float surfacePoint[2]) override
    {
        surfacePoint[0] = float(mapPoint[0]);
        surfacePoint[1] = float(mapPoint[1]);
    }
    double GetScale(int) override { return denominator_; }
    double GetVisibleWidth() override { return visible_[2] - visible_[0]; }
    double GetZoomRatio() override { return 1; }
    IMapView* FindView() override { return this; }
    bool GetSurfaceGeometry(float devicePixels[4], double& pixelsPerUnit) override
    {
        devicePixels[0] = 0;
        devicePixels[1] = 0;
        devicePixels[2] = float(width_);
        devicePixels[3] = float(height_);
        pixelsPerUnit = kScreenDpi / kMetresPerInch;
        return width_ > 0;
    }

    FloatRect VisibleRect() const
    {
        return {float(visible_[0]), float(visible_[1]), float(visible_[2]), float(visible_[3])};
    }

private:
    static float ToFloat(double value) { return float(value); }

    std::array<double, 4> extent_ {};
    std::array<double, 4> visible_ {};
    double denominator_ = 1;
    int width_ = 0;
    int height_ = 0;
};

// The view fitted to the whole map and the surface sized to the picture, cleared with the map's
// background, its world the view's visible rectangle.
inline void FitWholeMap(
    CWindowSurface& surface, WholeMapView& view, const MapHeader& header, int width, int height)
{
    view.Fit(header.extent, width, height);
    surface.SetSize(width, height, header.backgroundColor);
    surface.ClearRect(nullptr);
    surface.SetWorldRect(view.VisibleRect(), true);
    surface.SetDeviceRectInt({0, 0, width, height});
}

// Counts what the pass reports; never stops it.
class CountingMonitor : public CDrawProgressMonitor {
public:
    int AddBounds(const FloatRect&, CGraphicLayer&) override { return Count(); }
    int AddQuadBounds(const std::array<FloatPoint, 4>&, CGraphicLayer&) override
    {
        ++labels;
        return Count();
    }
    std::int64_t GetObjectCount() const override { return objects; }

    std::int64_t objects = 0;
    std::int64_t labels = 0;

private:
    int Count()
    {
        ++objects;
        return 0;
    }
};

} // namespace headless
