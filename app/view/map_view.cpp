/*
 * Turns document updates, resizes and view requests into a picture of the map. A change sets
 * redrawNeeded_ and leads to a paint; the paint shows the image at hand and starts passTimer_,
 * whose timeout runs the drawing pass. Work that needs a real window size is held in
 * fullUpdatePending_ and takenViewRequest_ until ApplyPendingGeometry finds the view visible and
 * sized. The flags redrawNeeded_, busy_ and passRunning_ tie the steps together: they decide
 * whether a paint queues a pass, stops the running one or leaves the redraw for later. Changes to
 * geometry_ must be passed on with ApplyGeometryToSurface before the next drawing.
 */
#include "app/view/map_view.h"

#include "app/view/geographic_position.h"
#include "app/view/tip_window.h"
#include "app/view/tools/map_tool.h"
#include "app/view/view_drawing.h"
#include "app/view/view_request.h"
#include "graphics/polygon_pick_region.h"
#include "graphics/window_surface.h"
#include "mapmodel/map_data.h"
#include "mapmodel/map_feature.h"
#include "mapmodel/services/draw_progress_monitor.h"
#include "mapmodel/services/map_services.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"
#include "platform/messages/resource_text.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

// A resize asks for a new picture only once it has settled.
constexpr int kResizeSettleMs = 250;
// While another long operation runs, a redraw waits and asks again.
constexpr int kBusyRetryMs = 100;
// The colour of a surface before a map says otherwise.
constexpr int kDefaultBackground = 49;

void CopyCorners(const FloatRect& r, float out[4])
{
    out[0] = r.x0;
    out[1] = r.y0;
    out[2] = r.x1;
    out[3] = r.y1;
}

} // namespace

// selection_ receives geometry_, which the class declares earlier and which is therefore already
// built; keep that order of members.
CMapView::CMapView(IMapViewDocument& document, MonitorFactory monitors, QWidget* parent)
    : QWidget(parent)
    , document_(document)
    , monitors_(std::move(monitors))
    , selection_(document, geometry_)
{
    // Qt does not erase the background of an opaque widget, so paintEvent has to fill every pixel
    // of its area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // One start gives at most one pass; whoever needs another must start the timer again.
    passTimer_.setSingleShot(true);
    connect(&passTimer_, &QTimer::timeout, this, &CMapView::RunDrawingPass);
    hoverTimer_.setSingleShot(true);
    connect(&hoverTimer_, &QTimer::timeout, this, &CMapView::OnHoverTimer);
    CreateTools();
    connect(&selection_, &CMapSelection::SelectionChanged, this, &CMapView::ShowSelectionText);
}

CMapView::~CMapView()
{
    passTimer_.stop();
    tip_->HideAndReset();
    tip_.reset();
    for (auto& tool : tools_)
        tool.reset();
    // tools_ owned the object, so the bare pointer is cleared and ForwardsMouse reports no tool.
    currentTool_ = nullptr;
    // The monitor was made on a reference to the surface and so has to go before it.
    monitor_.reset();
    surface_.reset();
}

// Null without a map and also for a map that has no header, so callers test the result even when
// they hold a map.
const MapHeader* CMapView::Header() const
{
    const CMapData* map = document_.GetMapData();
    return map ? map->GetHeader() : nullptr;
}

bool CMapView::HasMap() const
{
    const CMapData* map = document_.GetMapData();
    return map && map->IsLoaded();
}

bool CMapView::CanUseMap() const
{
    const IMapViewFrame* frame = GetMapViewFrame();
    return frame && HasMap() && !busy_ && !passRunning_ && !frame->IsBusy();
}

bool CMapView::IsActiveView() const
{
    const IMapViewFrame* frame = GetMapViewFrame();
    return frame && frame->IsActiveMapView(*this);
}

void CMapView::OnUpdate(CMapView*, UpdateHint hint)
{
    IMainFrame* frame = GetMainFrame();
    if (!frame || !GetMapViewFrame())
        return;
    if (IsActiveView())
        frame->SetProgress(0, "");
    redrawNeeded_ = true;
    if (hint == UpdateHint::kRebuildFromHeader) {
        fullUpdatePending_ = true;
        // A new map: nothing of the old one stays selected or hovered.
        GetSelection().RemoveAll(IsActiveView());
        // Keys saved before a pass name objects of the old map; if they stayed, the next
        // RestoreSelection would look for them in the new one.
        GetSelection().FreeKeys();
        hovered_ = nullptr;
    } else if (const MapHeader* header = Header();
               surface_ && header && surface_->GetBackgroundColorIndex() != header->backgroundColor) {
        surface_->SetBackgroundColorIndex(header->backgroundColor);
    }
    if (!handedViewRequest_.empty()) {
        takenViewRequest_ = std::move(handedViewRequest_);
        // A moved-from string has an unspecified value, and HasViewRequest relies on empty(),
        // hence the explicit clear.
        handedViewRequest_.clear();
    }
    ApplyPendingGeometry();
    update();
}

// Called after updates, shows and resizes; if the view is still hidden or has no area, the pending
// work simply stays for the next call.
void CMapView::ApplyPendingGeometry()
{
    // The whole map is fitted to the window it will be seen in, not to a size before it shows.
    if (!isVisible() || width() <= 0 || height() <= 0)
        return;
    // The rebuild comes first because it creates the surface and fits the whole map; a view
    // request then moves on from there. In the other order the fit would undo the request.
    if (fullUpdatePending_) {
        fullUpdatePending_ = false;
        RebuildFromHeader();
    }
    if (surface_ && !takenViewRequest_.empty()) {
        // Taken out of the member before it is applied, so a call that comes back here meanwhile
        // finds nothing left to do.
        const std::string request = std::move(takenViewRequest_);
        takenViewRequest_.clear();
        ApplyViewRequest(request);
    }
}

void CMapView::CreateSurface(int backgroundColor)
{
    surface_ = std::make_unique<CWindowSurface>(true);
    // The handler captures this, which holds because the view owns the surface and destroys it in
    // its own destructor.
    surface_->SetRepaintHandler([this](const QRect& area) { update(area); });
    surface_->SetSize(width(), height(), backgroundColor);
}

// The surface must exist before the geometry is set, since its pixels per unit go into the
// mapping. Without a header the view falls back to the default background, a units factor of 0 and
// an extent from (0, 0) to (1, 1).
void CMapView::RebuildFromHeader()
{
    const MapHeader* header = Header();
    const int background = header ? header->backgroundColor : kDefaultBackground;
    if (!surface_)
        CreateSurface(background);
    else
        surface_->SetBackgroundColorIndex(background);
    geometry_.SetClientSize(width(), height());
    geometry_.SetPixelsPerUnit(surface_->PixelsPerUnit());
    geometry_.SetUnitsFactor(header ? header->settings.unitScale : 0);
    geometry_.ShowNewMap(header ? header->extent : MapRect {0, 0, 1, 1});
    ApplyGeometryToSurface();
    // Made once and kept for later maps, as the surface object is reused too. An empty factory
    // leaves the monitor null, which is why its users test it.
    if (!monitor_ && monitors_)
        monitor_ = monitors_(*surface_);
}

// A centre that cannot be converted gives a message and leaves the visible part as it was; a
// request the geometry refuses is dropped silently.
void CMapView::ApplyViewRequest(const std::string& text)
{
    const ViewRequest request = ParseViewRequest(text);
    const MapHeader* header = Header();
    MapPoint centre;
    if (!header || !GeographicToMap(header->settings, {request.latitude, request.longitude}, centre)) {
        ShowMessage(kMsgPositionNotConvertedToMap);
        return;
    }
    if (!geometry_.ShowViewRequest(centre, request.width, request.scale))
        return;
    ApplyGeometryToSurface();
    // The repaint is left to the callers; OnUpdate, for example, ends with update().
    redrawNeeded_ = true;
    document_.UpdateOtherViews(this, UpdateHint::kRefreshWithoutMoving);
}

void CMapView::ApplyGeometryToSurface()
{
    if (!surface_)
        return;
    surface_->SetWorldRect(geometry_.GetVisibleRect(), true);
    surface_->SetDeviceRectInt(geometry_.GetDeviceRect());
}

void CMapView::VisibleRectChanged()
{
    ApplyGeometryToSurface();
    redrawNeeded_ = true;
    update();
    document_.UpdateOtherViews(this, UpdateHint::kRefreshWithoutMoving);
}

void CMapView::OnActivateView(bool activate)
{
    IMapViewFrame* frame = GetMapViewFrame();
    if (!activate || !frame)
        return;
    frame->SetInfoText(0, "");
    frame->SetStatusPane0Text("");
    frame->SetInfoText(3, GetScaleText());
    frame->SetInfoText(2, GetScaleRatioText());
    GetSelection().UpdateStatusText();
}

void CMapView::BeginModalTool()
{
    // A flag and not a count: modal states do not nest, and the first EndModalTool ends the state.
    busy_ = true;
    SetCurrentTool(GetTool(Tool::Modal));
    setCursor(Qt::WaitCursor);
}

void CMapView::EndModalTool()
{
    // The tool changes first because the cursor below is read from currentTool_.
    RestoreDefaultTool();
    busy_ = false;
    setCursor(currentTool_->GetCursor());
    // A redraw asked for while the view waited is done now.
    if (redrawNeeded_)
        update();
}

bool CMapView::EndWaitForPoint()
{
    // A modal state held by another tool, such as that of a long command, is left alone.
    if (!busy_ || currentTool_ != &GetTool(Tool::Link))
        return false;
    EndModalTool();
    return true;
}

void CMapView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ApplyPendingGeometry();
}

void CMapView::leaveEvent(QEvent* event)
{
    tip_->HideAndReset();
    // What lay under the pointer is no longer under it; a gesture that holds the mouse goes on.
    IMapViewFrame* frame = GetMapViewFrame();
    if (frame && !captured_ && IsActiveView()) {
        frame->SetInfoText(0, "");
        // Reads hovered_, so it has to come before the reset below.
        if (hovered_ && hovered_->HasKey())
            frame->SetStatusPane0Text("");
    }
    if (!captured_)
        hovered_ = nullptr;
    QWidget::leaveEvent(event);
}

void CMapView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!GetMapViewFrame())
        return;
    // A rebuild takes the current size itself, so the resize steps are skipped. If the view is
    // still hidden, showEvent does the work later.
    if (!surface_ || fullUpdatePending_) {
        ApplyPendingGeometry();
        return;
    }
    if (printPreview_)
        return;
    redrawNeeded_ = true;
    // Read before Resize changes the answer: a view that had no area has no old picture worth
    // keeping, so its first pass does not wait.
    const bool hadArea = geometry_.HasArea();
    geometry_.Resize(width(), height());
    surface_->GrowBuffer(width(), height(), false);
    ApplyGeometryToSurface();
    if (hadArea) {
        resizing_ = true;
        // Only a waiting pass is put off here; otherwise the paint below starts the timer with the
        // same delay. With resizes at 0, 50 and 200 ms the pass starts at about 450 ms, 250 ms
        // after the last one.
        if (passTimer_.isActive())
            passTimer_.start(kResizeSettleMs);
    }
    document_.UpdateOtherViews(this, UpdateHint::kRefreshWithoutMoving);
    ApplyPendingGeometry();
    update();
}

void CMapView::paintEvent(QPaintEvent* event)
{
    const QRect area = event->rect();
    {
        QPainter painter(this);
        if (surface_ && surface_->IsBlank()) {
            painter.fillRect(area, surface_->BackgroundColor());
        } else if (surface_ && surface_->IsSized()) {
            const QImage& shown = surface_->ShownImage();
            // Source and target are the same rectangle, so image pixels and client pixels match
            // one to one.
            painter.drawImage(area.topLeft(), shown, area);
            // An image 800 pixels wide in a window of 1000 leaves a strip of 200 from x = 800,
            // which would otherwise keep stale pixels.
            const QRegion uncovered = QRegion(area) - QRegion(shown.rect());
            for (const QRect& part : uncovered)
                painter.fillRect(part, palette().window());
        } else {
            painter.fillRect(area, palette().window());
        }
    }
    if (redrawNeeded_ && !printing_ && GetMapViewFrame())
        RequestPass();
}

void CMapView::RequestPass()
{
    if (passRunning_) {
        // The running pass stops at its next check; the redraw follows it.
        if (IMapViewFrame* frame = GetMapViewFrame())
            frame->SetStopRequest(true);
        if (monitor_)
            monitor_->SetState(CDrawObserver::kStop);
        // redrawNeeded_ stays set, and DrawPass finds it after the drawing and asks for the next
        // paint.
        return;
    }
    if (busy_)
        return; // after the modal state
    // A running timer is left as it is, so several paints share one pass. A delay of 0 still goes
    // through the event loop, which keeps drawing out of the paint handler.
    if (!passTimer_.isActive())
        passTimer_.start(resizing_ ? kResizeSettleMs : 0);
}

void CMapView::RunDrawingPass()
{
    IMapViewFrame* frame = GetMapViewFrame();
    // Tested again because things may have changed since the pass was queued. redrawNeeded_ is not
    // cleared here, so a later paint can ask again.
    if (!frame || !surface_ || !redrawNeeded_ || passRunning_ || busy_ || printing_ || !isVisible())
        return;
    if (frame->IsBusy()) {
        passTimer_.start(kBusyRetryMs);
        return;
    }
    // Cleared only once the frame is free, so a retry does not lose the settling delay for paints
    // in between.
    resizing_ = false;
    CMapData* map = document_.GetMapData();
    if (!map || !map->IsLoaded() || !map->GetHeader()) {
        // Without this each paint would queue another pass although there is nothing to draw.
        redrawNeeded_ = false;
        surface_->ClearRect(nullptr);
        return;
    }
    DrawPass(*map);
}

void CMapView::DrawPass(CMapData& map)
{
    IMapViewFrame* frame = GetMapViewFrame();
    const bool active = IsActiveView();
    SetCurrentTool(GetTool(Tool::Modal));
    setCursor(Qt::WaitCursor);
    if (active) {
        UpdateScaleTexts();
        frame->SetInfoText(0, "");
        GetSelection().UpdateStatusText();
    }
    // The pass may replace every object: the selection is kept by its texts, and nothing holds
    // on to the object that was under the cursor.
    hovered_ = nullptr;
    // Keys still held, as after a stopped pass, are not saved a second time.
    if (!GetSelection().IsEmpty() && !GetSelection().HasKeys()) {
        if (active)
            frame->SetStatusPane0Text(LoadResourceString(kMsgKeepingSelectionText));
        GetSelection().SaveKeys();
        if (active)
            frame->SetStatusPane0Text("");
    }
    // Marked before the busy state pumps: a paint from there stops this pass, not starts one.
    passRunning_ = true;
    // Cleared before drawing starts: if it is set again afterwards, the change came during the
    // pass and needs another one.
    redrawNeeded_ = false;
    // Removes the kStop that RequestPass may have set during the last pass.
    if (monitor_)
        monitor_->SetState(0);
    frame->SetBusy(true);
    // The window keeps its picture until the pass shows what it has drawn.
    surface_->SetBufferTarget(1);
    if (!surface_->IsBlank()) {
        // The screen target is off during the fill, so only the back buffer is wiped; the earlier
        // setting is then put back.
        const int screen = surface_->SetScreenTarget(0);
        FillDeviceBackground(*surface_, {0, 0, surface_->BufferWidth(), surface_->BufferHeight()},
            surface_->GetBackgroundColorIndex());
        surface_->SetScreenTarget(screen);
    }
    // What the monitor shows of the pass is repainted straight from the back buffer; the window
    // gets the picture once, at the end.
    surface_->BeginShowingBuffer();
    map.Draw(surface_.get(), monitor_.get(), true);
    surface_->EndShowingBuffer();
    surface_->EndIfCurrent();
    // Reset before the frame is tested, so the early return cannot leave the view marked as
    // drawing.
    passRunning_ = false;
    ++passCount_;
    // Fetched again because events handled during the drawing may have taken the frame away.
    frame = GetMapViewFrame();
    if (!frame)
        return;
    RestoreDefaultTool();
    frame->SetBusy(false);
    // A pass stopped for a new one keeps the texts until a pass completes.
    if (!redrawNeeded_)
        RestoreSelection();
    if (redrawNeeded_)
        update(); // a change during the pass: the next paint draws again
    if (active)
        frame->SetStatusPane0Text("");
    document_.UpdateOtherViews(this, UpdateHint::kRefreshWithoutMoving);
}

void CMapView::UpdateScaleTexts()
{
    if (IMapViewFrame* frame = GetMapViewFrame(); frame && IsActiveView()) {
        frame->SetInfoText(3, GetScaleText());
        frame->SetInfoText(2, GetScaleRatioText());
    }
}

void CMapView::GetExtentRect(double rect[4])
{
    const MapRect& r = geometry_.GetExtentRect();
    std::copy(r.begin(), r.end(), rect);
}

void CMapView::GetVisibleWorldRect(double rect[4])
{
    const MapRect r = geometry_.GetVisibleWorldRect();
    std::copy(r.begin(), r.end(), rect);
}

void CMapView::GetFloatExtent(float rect[4])
{
    CopyCorners(geometry_.GetFloatExtent(), rect);
}

void CMapView::GetVisibleRect(float rect[4])
{
    CopyCorners(geometry_.GetVisibleRect(), rect);
}

void CMapView::MapToSurface(const double mapPoint[2], float surfacePoint[2])
{
    const FloatPoint p = geometry_.MapToSurface({mapPoint[0], mapPoint[1]});
    surfacePoint[0] = p.x;
    surfacePoint[1] = p.y;
}

double CMapView::GetScale(int wholeMap)
{
    // Gives 0 until the first rebuild has made the surface.
    return surface_ ? geometry_.GetScale(wholeMap != 0) : 0;
}

double CMapView::GetVisibleWidth()
{
    return geometry_.GetVisibleWidth();
}

double CMapView::GetZoomRatio()
{
    return geometry_.GetZoomRatio();
}

// Fills in left, top, width and height of the client area, so a view of 800 by 600 gives 0, 0,
// 800, 600. On false neither output is written.
bool CMapView::GetSurfaceGeometry(float devicePixels[4], double& pixelsPerUnit)
{
    if (!surface_)
        return false;
    devicePixels[0] = 0;
    devicePixels[1] = 0;
    devicePixels[2] = float(geometry_.GetClientWidth());
    devicePixels[3] = float(geometry_.GetClientHeight());
    pixelsPerUnit = surface_->PixelsPerUnit();
    return true;
}
