// CLayerListView: the left pane of a map window. Its check list shows the map's layers from the
// top-most (drawn last) down, each with its visibility check box and, for visible layers, the
// legend. Its commands add layers from layer files, export a layer into one, make new layers of
// a kind, change the draw order, edit a layer's properties, reload a layer's picture and delete
// layers, each keeping the list, the map data, the map view and the document in step. Layer
// files dropped on it are added; for map files dropped on it, it asks its window to open them.
#pragma once

#include "app/command_table.h"
#include "app/layers/layer_check_list_box.h"
#include "app/layers/layer_list_document.h"

#include <QWidget>

#include <memory>
#include <set>
#include <string>
#include <vector>

class CMapLayer;
class ILayerSheets;
class QMenu;
class QSettings;

class CLayerListView : public QWidget, public ILayerListOwner, public ICommandTarget {
    Q_OBJECT

public:
    static constexpr int kListId = 99;
    // A new layer goes midway between the selected layer's draw order and the one above.
    static constexpr double kNewLayerOrderFactor = 0.5;
    static constexpr double kNewLayerDefaultOrder = 100;
    // The profile value of the list's width in a new map window.
    static constexpr const char* kWidthKey = "Settings/LayerListWidth";
    static constexpr int kDefaultWidth = 150;

    // The profile names the fonts of the entries; without one they are the defaults.
    explicit CLayerListView(
        ILayerListDocument& document, const QSettings* profile = nullptr, QWidget* parent = nullptr);
    ~CLayerListView() override;

    // Tests put their own file choices in place of the dialogs.
    void SetFileDialogs(ILayerFileDialogs* dialogs) { dialogs_ = dialogs ? dialogs : ownDialogs_.get(); }
    // The layer property sheets of the properties and new-layer commands; without them the
    // commands change nothing.
    void SetLayerSheets(ILayerSheets* sheets) { sheets_ = sheets; }

    // Rebuilds the list from the map, whatever the hint.
    void OnUpdate(UpdateHint hint);
    void ClearList();

    // ILayerListOwner.
    bool CanUseMap() const override;
    void ShowContextMenu(const QPoint& globalPosition) override;
    void DeleteSelectedLayers() override { OnDeleteLayers(); }
    void SyncCheckStates() override;

    // The commands.
    void OnAddLayersFromFiles();
    void AddLayersFromFiles(const std::vector<std::string>& files);
    void OnExportLayer();
    void OnMoveLayerUp() { MoveLayer(-1); }
    void OnMoveLayerDown() { MoveLayer(1); }
    void NewLayerOfKind(int kind);
    void OnLayerProperties();
    void OnReloadLayer();
    void OnDeleteLayers();

    // ICommandTarget.
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CCommandUi& ui) override;

    CLayerCheckListBox& List() { return *list_; }
    // The layers as the list shows them, top entry first.
    std::vector<CMapLayer*> ListedLayers() const;
    // The context menu's last build, for tests.
    QMenu* ContextMenu() const { return menu_.get(); }
    // The file name proposed for exporting a layer: its name's letters and digits.
    static std::string ProposedFileName(const std::string& layerName);

Q_SIGNALS:
    // A map file dropped on the list, to be opened as from the main window.
    void MapFileDropped(const std::string& location);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int SelectedCount() const;
    int FirstSelectedRow() const;
    int LastSelectedRow() const;
    int ItemHeightFor(CMapLayer& layer) const;
    // Moves the first selected entry one place down (+1) or up (-1) in the list.
    void MoveLayer(int step);
    bool AddLayerFile(const std::string& file, bool& nameClash);
    void BuildContextMenu();

    ILayerListDocument& document_;
    CLayerCheckListBox* list_ = nullptr;
    std::unique_ptr<ILayerFileDialogs> ownDialogs_;
    ILayerFileDialogs* dialogs_ = nullptr;
    ILayerSheets* sheets_ = nullptr;
    std::unique_ptr<QMenu> menu_;
    // The layers selected when the list was last emptied, selected again when it is filled.
    std::set<const CMapLayer*> selectedLayers_;
};
