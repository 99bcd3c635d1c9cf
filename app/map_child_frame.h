// CMapChildFrame: a map window of the main window's MDI area. It owns its map document and
// shows the document's map view; it takes the view's commands (zoom, print, copy) for the view
// and asks the document before it closes.
#pragma once

#include "app/command_table.h"

#include <QMdiSubWindow>

#include <memory>

class CDocumentLayerList;
class CLayerListView;
class CMapDocument;
class CMapView;

class CMapChildFrame : public QMdiSubWindow, public ICommandTarget {
    Q_OBJECT
public:
    explicit CMapChildFrame(std::unique_ptr<CMapDocument> document, QWidget* parent = nullptr);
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

    std::unique_ptr<CMapDocument> document_;
    CMapView* view_ = nullptr;
    CLayerListView* layerList_ = nullptr;
    std::unique_ptr<CDocumentLayerList> layerListDocument_;
    bool closeDecided_ = false;
};
