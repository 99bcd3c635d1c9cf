// CMapChildFrame: a map window of the main window's MDI area. It owns its map document and
// shows the document's map view; it takes the view's commands (zoom, print, copy) for the view
// and asks the document before it closes. What it needs of the program is handed to it.
#pragma once

#include "app/command_table.h"

#include <QMdiSubWindow>

#include <functional>
#include <memory>
#include <string>

class CDocumentLayerList;
class CLayerListView;
class CMapDocument;
class CMapView;
class CNavigator;
class ILayerSheets;
class ILongOperationFrame;
class QSettings;

// What a map window gets from the program: the profile (the layer list's width and fonts), the
// layer property sheets its layer list runs, the commands and navigation its context menu offers, the main
// frame's long-operation services for the view's drawing passes (none once the program has begun to close,
// when the window offers no menu), and the opening of a map file dropped on its layer list.
struct MapWindowServices {
    const QSettings* profile = nullptr;
    ILayerSheets* layerSheets = nullptr;
    CCommandTable* commands = nullptr;
    CNavigator* navigator = nullptr;
    std::function<ILongOperationFrame*()> longOperations;
    std::function<void(const std::string&)> openMap;
};

class CMapChildFrame : public QMdiSubWindow, public ICommandTarget {
    Q_OBJECT
public:
    CMapChildFrame(
        std::unique_ptr<CMapDocument> document, MapWindowServices services, QWidget* parent = nullptr);
    ~CMapChildFrame() override;

    CMapDocument& Document() const { return *document_; }
    CMapView& View() const { return *view_; }
    CLayerListView& LayerList() const { return *layerList_; }

    // Closes the window without asking to save: the question was answered already.
    void CloseWithoutPrompt();

    // ICommandTarget: the view's commands and Close.
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CCommandUi& ui) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Puts the layer list and the view side by side into the window.
    void LayOut();
    void ShowContextMenu(QPoint at, Qt::KeyboardModifiers flags);

    MapWindowServices services_;
    std::unique_ptr<CMapDocument> document_;
    CMapView* view_ = nullptr;
    CLayerListView* layerList_ = nullptr;
    std::unique_ptr<CDocumentLayerList> layerListDocument_;
    bool closeDecided_ = false;
};
