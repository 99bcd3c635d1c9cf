/*
 * Builds an MDI map window around one document, with the layer list on the left and the map view
 * on the right of a splitter. The constructor hands the view, the layer list and a title callback
 * to the document, and the destructor takes these links back before the objects behind them die.
 * Commands go to the layer list first and then to the view. A close passes through closeEvent,
 * where the document may refuse it and otherwise empties itself before the window goes.
 */
#include "app/map_child_frame.h"

#include "app/command_ids.h"
#include "app/layers/document_layer_list.h"
#include "app/layers/layer_list_view.h"
#include "app/map_document.h"
#include "app/map_view_context_menu.h"
#include "app/view/map_view.h"
#include "app/window_draw_progress_monitor.h"

#include <QCloseEvent>
#include <QIcon>
#include <QMenu>
#include <QSettings>
#include <QSplitter>

CMapChildFrame::CMapChildFrame(
    std::unique_ptr<CMapDocument> document, MapWindowServices services, QWidget* parent)
    : QMdiSubWindow(parent)
    , services_(std::move(services))
    , document_(std::move(document))
{
    setObjectName("mapWindow");
    // An accepted close also deletes the frame, so it must be created with new and not be used
    // after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(QIcon(QStringLiteral(":/icons/application-x-mapdesk-map.svg")));
    // The callback captures this and reads services_ when it is called, so the view must not
    // outlive the frame.
    view_ = new CMapView(*document_, [this](CWindowSurface& surface) {
        return std::make_unique<CWindowDrawProgressMonitor>(&surface, services_.longOperations);
    });
    view_->setObjectName("mapView");
    document_->AddView(view_);
    connect(view_, &CMapView::ContextMenuRequested, this, &CMapChildFrame::ShowContextMenu);
    // Needs view_ to exist, since the layer list's document is built on it.
    LayOut();
    document_->SetTitleObserver(
        [this](const std::string& title) { setWindowTitle(QString::fromStdString(title)); });
    // The observer hears only of later changes, so the title the document already has is set here.
    setWindowTitle(QString::fromStdString(document_->GetTitle()));
    // File > Close has the close key; the same key in the window's own menu would make both deaf.
    if (QMenu* menu = systemMenu())
        for (QAction* action : menu->actions())
            if (action->shortcuts().contains(QKeySequence(QKeySequence::Close))
                || action->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_W))
                action->setShortcuts({});
}

CMapChildFrame::~CMapChildFrame()
{
    // The observer captures this, so it is cleared before anything is taken down.
    document_->SetTitleObserver({});
    document_->SetLayerList(nullptr);
    // The list works on layerListDocument_, a member. Left to Qt's child cleanup in the base
    // destructor, the list would die after that member was gone.
    delete layerList_;
    document_->RemoveView(view_);
    // The view goes before the document it shows.
    delete view_;
}

void CMapChildFrame::LayOut()
{
    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->setObjectName("mapSplitter");
    layerListDocument_ = std::make_unique<CDocumentLayerList>(*document_, *view_);
    layerList_ = new CLayerListView(*layerListDocument_, services_.profile);
    connect(layerList_, &CLayerListView::MapFileDropped, this, [this](const std::string& location) {
        if (services_.openMap)
            services_.openMap(location);
    });
    splitter->addWidget(layerList_);
    splitter->addWidget(view_);
    // The list keeps its width when the window is resized, and the map takes the difference.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    if (services_.layerSheets)
        layerList_->SetLayerSheets(services_.layerSheets);
    // A missing key gives the default width. A stored text that is no number becomes 0 in toInt
    // and is replaced by the default below, as a negative width is.
    const int width = services_.profile
        ? services_.profile->value(CLayerListView::kWidthKey, CLayerListView::kDefaultWidth).toInt()
        : CLayerListView::kDefaultWidth;
    splitter->setSizes(
        {width > 0 ? width : CLayerListView::kDefaultWidth, 4 * CLayerListView::kDefaultWidth});
    setWidget(splitter);
    document_->SetLayerList(layerList_);
}

// Nothing while the program closes.
void CMapChildFrame::ShowContextMenu(QPoint at, Qt::KeyboardModifiers flags)
{
    // The first test of longOperations is for an empty function, which would throw when called;
    // the second is for the null frame it returns once closing has begun.
    if (services_.commands && services_.navigator && services_.longOperations && services_.longOperations())
        ShowMapViewContextMenu(*view_, at, flags, *services_.commands, *services_.navigator);
}

void CMapChildFrame::CloseWithoutPrompt()
{
    // Skips only the question in closeEvent. A busy document or view still refuses the close.
    closeDecided_ = true;
    close();
}

void CMapChildFrame::closeEvent(QCloseEvent* event)
{
    if (!document_->CanCloseFrame(!closeDecided_)) {
        // After a refusal the decision no longer counts, so the next ordinary close asks again.
        closeDecided_ = false;
        event->ignore();
        return;
    }
    // Runs while the view and the layer list still exist, because the document clears both.
    document_->OnCloseDocument();
    QMdiSubWindow::closeEvent(event);
}

bool CMapChildFrame::OnCommand(int id)
{
    // A command the layer list takes never reaches the view.
    if (layerList_->OnCommand(id))
        return true;
    switch (id) {
    case cmd::kZoomIn:
        view_->ZoomIn();
        return true;
    case cmd::kZoomOut:
        view_->ZoomOut();
        return true;
    case cmd::kZoomWhole:
        view_->ZoomToFullExtent();
        return true;
    case cmd::kZoomBack:
        view_->ZoomPrevious();
        return true;
    case cmd::kZoomToSelection:
        view_->ZoomToSelection();
        return true;
    case cmd::kStorePosition:
        view_->OnStorePosition();
        return true;
    case cmd::kFilePrint:
        view_->OnFilePrint();
        return true;
    case cmd::kFilePrintPreview:
        view_->OnFilePrintPreview();
        return true;
    case cmd::kEditCopy:
        view_->CopyAsMetafile();
        return true;
    case cmd::kCopyPosition:
        view_->OnCopyPosition();
        return true;
    case cmd::kFileClose:
        close();
        return true;
    default:
        return view_->OnScaleCommand(id) || view_->OnToolCommand(id) || view_->OnRemoteCommand(id);
    }
}

bool CMapChildFrame::OnUpdateCommand(int id, CCommandUi& ui)
{
    // Same order as in OnCommand, so the part that would run a command also sets its state.
    if (layerList_->OnUpdateCommand(id, ui))
        return true;
    switch (id) {
    case cmd::kZoomIn:
    case cmd::kZoomOut:
    case cmd::kZoomWhole:
    case cmd::kFilePrint:
    case cmd::kFilePrintPreview:
    case cmd::kEditCopy:
    case cmd::kCopyPosition:
        ui.Enable(view_->CanUseMap());
        return true;
    case cmd::kZoomBack:
        ui.Enable(view_->CanZoomPrevious());
        return true;
    case cmd::kZoomToSelection:
        ui.Enable(view_->CanUseMap() && !view_->GetSelection().IsEmpty());
        return true;
    case cmd::kStorePosition:
        ui.Enable(view_->CanUseMap());
        return true;
    case cmd::kFileClose:
        ui.Enable(true);
        return true;
    default:
        return view_->OnUpdateScaleCommand(id, ui) || view_->OnUpdateToolCommand(id, ui)
            || view_->OnUpdateRemoteCommand(id, ui);
    }
}
