// CMapView: the view of a map window. It shows its document's map through a buffered window
// surface: the back buffer holds the last drawing, the surface's front image is what the
// window shows, and paintEvent only copies that image. A drawing pass runs in an ordinary slot
// that the paint handler queues when a redraw is needed; it pumps events through the progress
// monitor, and a paint that needs a new picture while it runs stops it, after which the next
// pass follows. What part of the map is shown is CViewGeometry's arithmetic.
#pragma once

#include "app/view/map_selection.h"
#include "app/view/map_view_services.h"
#include "app/view/tools/tool_event.h"
#include "app/view/view_geometry.h"
#include "app/view/view_units.h"
#include "mapmodel/link_definition.h"
#include "mapmodel/services/app_services.h"

#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCommandUi;
class CDrawProgressMonitor;
class CMapData;
class CHitList;
class CMapFeature;
class CMapLayer;
class CMapTool;
class CPickRegion;
class CPolygonPickRegion;
class CTipWindow;
class CWindowSurface;
class QPrinter;
struct MapHeader;
struct SelectedLinkObject;

class CMapView : public QWidget, public IMapView {
    Q_OBJECT

public:
    // Makes the progress monitor of the view's drawing passes on its surface.
    using MonitorFactory = std::function<std::unique_ptr<CDrawProgressMonitor>(CWindowSurface&)>;

    CMapView(IMapViewDocument& document, MonitorFactory monitors, QWidget* parent = nullptr);
    ~CMapView() override;

    // Document updates (see UpdateHint); either then applies the view request handed to the
    // view, once the view shows: the request is consumed even when its centre cannot be converted.
    void OnInitialUpdate() { OnUpdate(nullptr, UpdateHint::kRebuildFromHeader); }
    void OnUpdate(CMapView* sender, UpdateHint hint);
    // The view request (from the separator on) that the next update applies; an empty one
    // asks for nothing.
    void SetViewRequest(std::string request) { handedViewRequest_ = std::move(request); }
    // The request handed to the view or taken by an update and not yet applied.
    bool HasViewRequest() const { return !handedViewRequest_.empty() || !takenViewRequest_.empty(); }
    void OnActivateView(bool activate);

    bool HasMap() const;
    // A map is shown and neither the view nor the main frame is busy.
    bool CanUseMap() const;
    bool IsActiveView() const;
    bool IsBusy() const { return busy_; }
    bool IsDrawing() const { return passRunning_; }
    bool IsRedrawNeeded() const { return redrawNeeded_; }
    // The modal state of long commands: the view's commands wait, and so does any redraw asked
    // for meanwhile (it follows at the end).
    void BeginModalTool();
    void EndModalTool();
    // The link tool of an every-layer link waits for its click in the modal state; a close of
    // the program ends that wait as a right click would. False when the view waits for nothing.
    bool EndWaitForPoint();

    // What part of the map is shown (each needs the main frame and the surface).
    void SetVisibleRect(const FloatRect& r);
    void ZoomToDraggedRect(int left, int top, int right, int bottom);
    void CenterOnPoint(int x, int y);
    void PanByPixels(int dx, int dy);
    // At once after a pan: the last picture moved by (dx, dy) client pixels and the uncovered
    // strips drawn from the layers' objects, until the pass that follows shows the new picture.
    void ShowPannedPicture(int dx, int dy);
    void ZoomToFullExtent();
    void ZoomPrevious();
    bool CanZoomPrevious() const;
    // The zoom commands: in two-fold around the centre, out two-fold around it.
    void ZoomIn();
    void ZoomOut();
    void ZoomToBox(const FloatRect& box);
    // The selected objects' bounding boxes united, the current view kept for Zoom Back.
    void ZoomToSelection();
    // The width dialog's result: a value in the unit of the long unit text.
    void ZoomToWidthIn(double value, const std::string& unitText);
    void ZoomToScale(double scale);
    void PushZoomHistory();
    // The width and scale commands (map_view_scale_dialogs.cpp): the width in the display unit
    // or the scale asked for in a dialog; false for any other command.
    void OnScaleDialog();
    void OnScaleSetup();
    bool OnScaleCommand(int id);
    bool OnUpdateScaleCommand(int id, CCommandUi& ui) const;

    double GetUnitsFactor() const;
    // The visible width and height in the display unit; nothing before a map is shown.
    ExtentInUnits GetExtentInUnits() const;
    std::string GetScaleText() const;
    std::string GetScaleRatioText() const;
    bool PixelToGeographic(int x, int y, double& latitude, double& longitude) const;

    // Printing and the clipboard (map_view_printing.cpp, map_view_clipboard.cpp).
    // Draws the page on the printer: title, the map in its frame, location, date and time.
    bool PrintPage(QPrinter& printer);
    // The print dialog, then the page; false when cancelled or failed.
    void OnFilePrint();
    void OnFilePrintPreview();
    // The page the main frame keeps for printing, used by a printer and kept from it.
    void UsePageLayout(QPrinter& printer) const;
    void KeepPageLayout(const QPrinter& printer) const;
    // The visible map as a metafile, SVG and PNG on the clipboard; false when nothing was put.
    bool CopyAsMetafile();
    // The location, the separator and the view request of the centre and the visible width.
    bool GetPositionText(std::string& text) const;
    bool OnCopyPosition();
    // The current view becomes the home: its position text goes to the main frame.
    void OnStorePosition();

    // The mouse tools (map_view_tools.cpp), in the order the view makes them.
    enum class Tool { Default, Zoom, Recentre, Pan, Link, Circle, Measure, Polygon, Modal, Count };
    CMapTool& GetTool(Tool tool) const { return *tools_[size_t(tool)]; }
    CMapTool& GetCurrentTool() const { return *currentTool_; }
    // The old tool is left, the new one armed, also when it is the same tool.
    void SetCurrentTool(CMapTool& tool);
    void RestoreDefaultTool();
    void OnZoomTool();
    void OnRecenterTool();
    void OnPanTool();
    void OnMeasureTool();
    // The event a tool gets for the client point.
    ToolEvent MakeToolEvent(QPoint clientPoint, Qt::KeyboardModifiers modifiers) const;
    // The last mouse position a tool handled.
    QPoint GetLastToolPoint() const { return lastToolPoint_; }
    void SetLastToolPoint(QPoint point) { lastToolPoint_ = point; }
    // Moves and the release stay with the view while a tool's gesture runs.
    void SetCapture(bool capture);
    bool HasCapture() const { return captured_; }
    CTipWindow& GetTipWindow() const { return *tip_; }
    // The text in the tip beside the client point.
    void ShowTip(QPoint clientPoint, const std::string& text);
    // The default tool's wait for a second click.
    void StartDoubleClickTimer();
    void KillDoubleClickTimer();
    bool IsDoubleClickTimerRunning() const { return doubleClickTimer_.isActive(); }
    // The commands' enabled states, after a gesture changed what they depend on.
    void UpdateCommandStates();
    void OnContextMenu(Qt::KeyboardModifiers flags, int x, int y);
    // A point chosen by the link tool: followed through the link (remote queries), or, without a
    // query, only the end of the gesture.
    void QueryAtPoint(int x, int y, CLinkDefinition* link);
    void ProbePoint(int x, int y);
    CLinkDefinition& GetLinkDefinition() { return linkDefinition_; }
    // The tool and selection commands of the menus and tool bar (map_view_commands.cpp); false
    // for any other command.
    bool OnToolCommand(int id);
    bool OnUpdateToolCommand(int id, CCommandUi& ui) const;
    // The commands that reach outside the program (map_view_remote.cpp): the view's own point
    // links, a link of the map for the selection, the place search and a favourite of the view.
    bool OnRemoteCommand(int id);
    bool OnUpdateRemoteCommand(int id, CCommandUi& ui) const;
    // A point link is offered while the map can be used and shows the layer its link is for.
    void OnUpdateNamedLayerCommand(int id, CCommandUi& ui) const;
    void OnLinkCommand(int id);
    void OnFollowLink();
    // A link of the map applies to the selected objects' layers (or to every layer).
    bool CanFollowLink() const;
    void OnFindPlace();
    void OnAddFavourite();
    // A message that must wait for a drawing pass: the pass is asked to stop; true when the
    // message can be handled now, else it is asked again when the hover timer fires.
    bool OnDeferredStop();
    void StartHoverTimer();
    void StopHoverTimer();
    bool IsHoverTimerRunning() const { return hoverTimerState_ == 1; }
    // Some visible, selectable layer holds objects.
    bool HasSelectableObjects() const;
    // A visible layer has exactly this name (letter case counts).
    bool HasLayerNamed(const std::string& name) const;

    // Selection (map_view_selection.cpp). The information panes ShowInfoAt writes to.
    enum InfoPanes { kInfoPane = 1, kStatusPane = 2 };
    // What lies under the client point, shown in the panes; true when there is an object.
    bool ShowInfoAt(QPoint clientPoint, int panes);
    CMapFeature* GetHoveredObject() const { return hovered_; }
    void SelectAtPoint(int x, int y);
    void SelectInDeviceRect(int left, int top, int right, int bottom);
    // What lies in the ellipse inscribed in the rectangle.
    void SelectInRect(int left, int top, int right, int bottom);
    // Hits of every layer, or of the first layer of the name in draw order.
    void SelectByShape(CPickRegion& region, const std::string* layerName);
    // Draws the selected objects' highlight in exclusive or: a second call removes it.
    void HighlightSelection();
    void OnCircleSelect();
    void OnPolygonSelect();
    void AddPolygonVertex(int x, int y);
    void FinishPolygonSelect();
    void CancelPolygonSelect();
    void OnClearSelection();
    void OnSelectByClass();
    void DeselectLayerObjects(const CMapLayer& layer);
    // The map is being cleared.
    void ClearSelection();
    // The choosing of objects and its signal of changes.
    CMapSelection& GetMapSelection() { return selection_; }
    const CSelectionSet& GetSelection() const { return selection_.Objects(); }
    CSelectionSet& GetSelection() { return selection_.Objects(); }
    CHighlightStyle& GetHighlightStyle() { return selection_.HighlightStyle(); }
    const CPolygonPickRegion* GetSelectionPolygon() const { return selection_.GetPolygon(); }

    // IMapView.
    void GetExtentRect(double rect[4]) override;
    void GetVisibleWorldRect(double rect[4]) override;
    void GetFloatExtent(float rect[4]) override;
    void GetVisibleRect(float rect[4]) override;
    void MapToSurface(const double mapPoint[2], float surfacePoint[2]) override;
    double GetScale(int wholeMap) override;
    double GetVisibleWidth() override;
    double GetZoomRatio() override;
    bool GetSurfaceGeometry(float devicePixels[4], double& pixelsPerUnit) override;

    const CViewGeometry& Geometry() const { return geometry_; }
    CWindowSurface* GetSurface() const { return surface_.get(); }
    CDrawProgressMonitor* GetMonitor() const { return monitor_.get(); }
    IMapViewDocument& GetDocument() const { return document_; }
    CMapData* GetMapData() const { return document_.GetMapData(); }
    // Completed and stopped drawing passes since construction.
    int GetPassCount() const { return passCount_; }
    bool IsPrinting() const { return printing_; }

Q_SIGNALS:
    // The default tool's right click: the menu of the point.
    void ContextMenuRequested(QPoint clientPoint, Qt::KeyboardModifiers flags);
    // The link tool's point, for the remote query of the link.
    void PointQueried(QPoint clientPoint, CLinkDefinition* link);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The mouse left the view: its tip goes.
    void leaveEvent(QEvent* event) override;

private Q_SLOTS:
    void RunDrawingPass();
    void OnHoverTimer();

private:
    const MapHeader* Header() const;
    // The new map's extent, mapping and surface (the first part of a full update).
    void RebuildFromHeader();
    void CreateSurface(int backgroundColor);
    // A full update and a taken view request wait until the window has its size.
    void ApplyPendingGeometry();
    void ApplyViewRequest(const std::string& text);
    // The geometry's visible rectangle and window onto the surface.
    void ApplyGeometryToSurface();
    // After a change of the visible rectangle: redraw, repaint, tell the other views.
    void VisibleRectChanged();
    // A paint wants a new picture: stop the running pass, or queue one.
    void RequestPass();
    void DrawPass(CMapData& map);
    void UpdateScaleTexts();
    bool IsUsable() const { return GetMapViewFrame() && surface_; }
    void CreateTools();
    // Each event goes to the current tool once the view can show the tool's feedback.
    bool ForwardsMouse() const { return currentTool_ && surface_; }
    void EndToolEvent();
    bool IsShiftDown() const { return (modifiers_ & Qt::ShiftModifier) != 0; }
    // The selection's text in its pane of the information bar.
    void ShowSelectionText(const std::string& text);
    // The selected objects from the keys remembered before a pass.
    void RestoreSelection();
    // The remote commands' parts (map_view_remote.cpp).
    void ArmLinkTool();
    // Sends the link request and ends the modal state; false when it failed.
    bool FollowLink(const std::string& address, const std::string& body, const std::string& statusText,
        int failureMessage);
    std::vector<std::string> SelectedLayerNames() const;
    std::vector<SelectedLinkObject> SelectedLinkObjects() const;
    void PreparePlaceSearchQuery();
    // Shows the rectangle in map coordinates, the old one kept in the zoom history.
    void ShowPlace(const std::array<double, 4>& box);
    // Client points to the ordered surface rectangle.
    FloatRect ClientRectToSurface(int left, int top, int right, int bottom) const;

    IMapViewDocument& document_;
    MonitorFactory monitors_;
    CViewGeometry geometry_;
    std::unique_ptr<CWindowSurface> surface_;
    std::unique_ptr<CDrawProgressMonitor> monitor_;
    QTimer passTimer_;
    bool redrawNeeded_ = false;
    bool busy_ = false;
    bool passRunning_ = false;
    bool printing_ = false;
    bool printPreview_ = false;
    // The next pass waits for the resizing to settle.
    bool resizing_ = false;
    bool fullUpdatePending_ = false;
    std::string handedViewRequest_;
    std::string takenViewRequest_;
    int passCount_ = 0;

    std::unique_ptr<CTipWindow> tip_;
    std::array<std::unique_ptr<CMapTool>, size_t(Tool::Count)> tools_;
    CMapTool* currentTool_ = nullptr;
    QPoint lastToolPoint_;
    bool captured_ = false;
    QTimer doubleClickTimer_;
    Qt::KeyboardModifiers modifiers_;
    CMapSelection selection_;
    CMapFeature* hovered_ = nullptr;
    CLinkDefinition linkDefinition_;
    // The view's own point links put their parameters into the address; the map's links send
    // them as the body.
    bool linkWithoutBody_ = false;
    static constexpr int kHoverTimerMs = 500;
    QTimer hoverTimer_;
    int hoverTimerState_ = -1;
};
