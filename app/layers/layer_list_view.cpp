/*
 * Keeps a check list of layers in step with the map and carries out the commands on it. Commands
 * enter through OnCommand, which asks OnUpdateCommand whether they apply, then work on the
 * selected rows, change the map data, and tell the document what to redraw and that it is
 * modified. Rows hold pointers to layers the map owns, so a row must go before its layer is
 * deleted. OnUpdate rebuilds the rows from the map and carries the selection over, while moving
 * and deleting edit the rows directly. Dropped layer files take the same path as files chosen in
 * the dialog.
 */
#include "app/layers/layer_list_view.h"

#include "app/layers/dropped_files.h"
#include "app/layers/layer_commands.h"
#include "app/layers/layer_file_dialogs.h"
#include "app/layers/layer_file_transfer.h"
#include "mapmodel/layers/layer_settings.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_data.h"
#include "mapmodel/storage_exception.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"
#include "platform/messages/resource_text.h"
#include "ui/layerprops/layer_sheets.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QResizeEvent>
#include <QScrollBar>

namespace {

// One line of the context menu: the command id passed to OnCommand and the text passed to tr().
// Separators have id 0 and no text, so the id must be tested before the text is used.
struct MenuEntry {
    int id;
    const char* text;
};

// The context menu; 0 is a separator.
constexpr MenuEntry kMenu[] = {
    {layercmd::kLayerProperties, "&Properties..."},
    {layercmd::kReloadLayer, "&Reload"},
    {0, nullptr},
    {layercmd::kMoveLayerUp, "Move &Up"},
    {layercmd::kMoveLayerDown, "Move &Down"},
    {0, nullptr},
    {layercmd::kNewAreaLayer, "New &Area Layer..."},
    {layercmd::kNewLineLayer, "New &Line Layer..."},
    {layercmd::kNewPictureSymbolLayer, "New P&icture Symbol Layer..."},
    {layercmd::kNewSymbolLayer, "New &Symbol Layer..."},
    {0, nullptr},
    {layercmd::kAddLayersFromFiles, "Add Layers from &Files..."},
    {layercmd::kExportLayer, "&Export Layer..."},
    {0, nullptr},
    {layercmd::kDeleteLayers, "De&lete"},
};

} // namespace

// The view starts with its own file dialogs, which SetFileDialogs can replace and later restore.
// The event filter sits on the list's viewport because mouse events over the entries go there, and
// mouse tracking delivers moves even with no button pressed.
CLayerListView::CLayerListView(ILayerListDocument& document, const QSettings* profile, QWidget* parent)
    : QWidget(parent)
    , document_(document)
    , list_(new CLayerCheckListBox(this))
    , ownDialogs_(std::make_unique<CLayerFileDialogs>(this))
{
    setObjectName("layerListView");
    dialogs_ = ownDialogs_.get();
    list_->setProperty("controlId", kListId);
    list_->SetOwner(this);
    if (profile)
        list_->SetUpFonts(profile);
    list_->viewport()->installEventFilter(this);
    list_->viewport()->setMouseTracking(true);
    setAcceptDrops(true);
}

CLayerListView::~CLayerListView()
{
    // The list is a child widget, destroyed by the QWidget base only after this class's own part
    // is gone. Clearing the owner keeps it from calling back into a half-destroyed view.
    list_->SetOwner(nullptr);
}

void CLayerListView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    list_->setGeometry(0, 0, event->size().width(), event->size().height());
}

// The arrow while the map can be used, the wait cursor otherwise.
bool CLayerListView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list_->viewport()
        && (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove
            || event->type() == QEvent::HoverMove))
        list_->viewport()->setCursor(CanUseMap() ? Qt::ArrowCursor : Qt::WaitCursor);
    // The event is only observed, so the list still handles it after the cursor has been set.
    return QWidget::eventFilter(watched, event);
}

bool CLayerListView::CanUseMap() const
{
    return document_.CanUseMap();
}

// ---- the list ---------------------------------------------------------------------------

int CLayerListView::ItemHeightFor(CMapLayer& layer) const
{
    // The height depends on the layer's current visibility, so it has to be asked for again after
    // the settings change; only a visible layer gets room for its legend.
    return layer.IsVisible() ? list_->GetItemHeightWithLegend(layer) : list_->GetItemHeightNameOnly();
}

void CLayerListView::ClearList()
{
    list_->clear();
}

// The selection is saved as layer pointers, not rows, since rows may shift when layers are added
// or reordered. The saved pointers are only compared with the map's current layers and never
// followed, so a layer that has since gone simply finds no match.
void CLayerListView::OnUpdate(UpdateHint)
{
    // Clearing the list loses the scroll position, so it is read first and put back once the rows
    // exist again.
    const int top = list_->verticalScrollBar()->value();
    selectedLayers_.clear();
    for (int row = 0; row < list_->count(); ++row)
        if (list_->item(row)->isSelected())
            selectedLayers_.insert(CLayerCheckListBox::LayerOf(list_->item(row)));
    list_->clear();
    CMapData* map = document_.GetMapData();
    if (!map)
        return;
    list_->setUpdatesEnabled(false);
    CLayerIterator layers(*map);
    while (CMapLayer* layer = layers.Next()) {
        const int check = layer->GetSettings().visible && layer->CanShow() ? 1 : 0;
        // Inserting at row 0 reverses the iteration order: layers coming as A, B, C are listed as
        // C, B, A, with the last one on top.
        QListWidgetItem* item = list_->InsertLayerItem(0, *layer, check, ItemHeightFor(*layer));
        if (selectedLayers_.count(layer))
            item->setSelected(true);
    }
    list_->setUpdatesEnabled(true);
    list_->verticalScrollBar()->setValue(top);
}

std::vector<CMapLayer*> CLayerListView::ListedLayers() const
{
    std::vector<CMapLayer*> layers;
    for (int row = 0; row < list_->count(); ++row)
        layers.push_back(CLayerCheckListBox::LayerOf(list_->item(row)));
    return layers;
}

int CLayerListView::SelectedCount() const
{
    return int(list_->selectedItems().size());
}

int CLayerListView::FirstSelectedRow() const
{
    for (int row = 0; row < list_->count(); ++row)
        if (list_->item(row)->isSelected())
            return row;
    return -1;
}

int CLayerListView::LastSelectedRow() const
{
    for (int row = list_->count() - 1; row >= 0; --row)
        if (list_->item(row)->isSelected())
            return row;
    return -1;
}

// A layer that has nothing to show at this scale cannot be switched on: its box is cleared
// again and its setting stays.
void CLayerListView::SyncCheckStates()
{
    bool changed = false;
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        CMapLayer* layer = CLayerCheckListBox::LayerOf(item);
        if (!layer)
            continue;
        const int check = CLayerCheckListBox::CheckStateOf(item);
        if (!layer->CanShow()) {
            if (check)
                CLayerCheckListBox::SetCheckStateOf(item, 0);
            continue;
        }
        if ((check != 0) == (layer->GetSettings().visible != 0))
            continue;
        // The settings are copied whole and only the visible flag is changed, so the layer's other
        // display settings survive.
        LayerSettings settings = layer->GetSettings();
        settings.visible = check ? 1 : 0;
        layer->ApplyDisplaySettings(settings);
        // The height is set after ApplyDisplaySettings because it follows the new visibility;
        // doItemsLayout below then moves the other rows to fit.
        list_->SetItemHeight(item, ItemHeightFor(*layer));
        changed = true;
    }
    list_->viewport()->update();
    if (!changed)
        return;
    list_->doItemsLayout();
    document_.UpdateOtherViews(UpdateHint::kRefreshWithoutMoving);
    document_.SetModifiedFlag();
}

// ---- commands ---------------------------------------------------------------------------

void CLayerListView::OnAddLayersFromFiles()
{
    const std::vector<std::string> files = dialogs_->ChooseLayerFilesToOpen();
    if (!files.empty())
        AddLayersFromFiles(files);
}

// One file: expanded into a registered temporary copy, its layer added to the map. A layer
// name in use is noted; a file that cannot be read leaves the map as it was.
bool CLayerListView::AddLayerFile(const std::string& file, bool& nameClash)
{
    CMapData* map = document_.GetMapData();
    std::string copy;
    if (!map || !ExpandLayerFile(file, copy))
        return false;
    try {
        CMapLayer* added = map->AddLayerFromFile(copy);
        // Once a clash is found the flag stays set and later files are not asked, since one
        // message covers the whole batch.
        if (added && !nameClash)
            nameClash = added->IsNameInUse();
    } catch (const CStorageException& e) {
        // The error names the file the user chose; the name of the temporary copy would mean
        // nothing to them.
        ShowLayerFileError(e, file);
    }
    document_.SetModifiedFlag();
    return true;
}

void CLayerListView::AddLayersFromFiles(const std::vector<std::string>& files)
{
    if (!document_.GetMapData())
        return;
    bool nameClash = false;
    // A file that fails shows its own message and the loop goes on with the next one.
    for (const std::string& file : files)
        AddLayerFile(file, nameClash);
    if (nameClash)
        ShowMessage(kMsgLayerNameClash, MessageButtons::kOk, MessageIcon::kInformation);
    document_.UpdateOtherViews(UpdateHint::kRefreshWithoutMoving);
    // UpdateOtherViews leaves the layer list out, so the view has to rebuild itself here to show
    // the new layers.
    OnUpdate(UpdateHint::kRefreshWithoutMoving);
}

// Keeps letters and digits of any script and drops the rest, so "Roads & Rivers 2" becomes
// "RoadsRivers2". A name with neither gives an empty proposal.
std::string CLayerListView::ProposedFileName(const std::string& layerName)
{
    const QString name = QString::fromStdString(layerName);
    QString proposed;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        // Characters outside the basic plane take two QChars. The pair is judged as one code point
        // and kept or dropped whole, and the extra ++i steps over its second half.
        if (c.isHighSurrogate() && i + 1 < name.size()) {
            const char32_t code = QChar::surrogateToUcs4(c, name.at(i + 1));
            if (QChar::isLetterOrNumber(code))
                proposed += name.mid(i, 2);
            ++i;
        } else if (c.isLetterOrNumber()) {
            proposed += c;
        }
    }
    return proposed.toStdString();
}

void CLayerListView::OnExportLayer()
{
    // The command is enabled for several selected layers, but only the top-most selected one is
    // exported.
    const int row = FirstSelectedRow();
    CMapLayer* layer = row < 0 ? nullptr : CLayerCheckListBox::LayerOf(list_->item(row));
    if (!layer)
        return;
    const std::optional<std::string> target
        = dialogs_->ChooseExportFile(ProposedFileName(layer->GetSettings().name));
    if (target)
        ExportLayerFile(*layer, *target);
}

// Swaps the draw orders of the entry and its neighbour, then mirrors the swap in the list and in
// the map. With orders 4 and 6, the moved layer at 6 takes 4 and the neighbour takes 6.
void CLayerListView::MoveLayer(int step)
{
    const int row = FirstSelectedRow();
    const int neighbourRow = row + step;
    // Moving the top entry up or the bottom entry down ends here without a change, as does having
    // no selection, where row is -1.
    if (row < 0 || neighbourRow < 0 || neighbourRow >= list_->count())
        return;
    CMapData* map = document_.GetMapData();
    CMapLayer* layer = CLayerCheckListBox::LayerOf(list_->item(row));
    CMapLayer* neighbour = CLayerCheckListBox::LayerOf(list_->item(neighbourRow));
    if (!map || !layer || !neighbour)
        return;
    LayerSettings moved = layer->GetSettings();
    LayerSettings other = neighbour->GetSettings();
    std::swap(moved.drawOrder, other.drawOrder);
    layer->ApplyDisplaySettings(moved);
    neighbour->ApplyDisplaySettings(other);

    // Only the moved row is rebuilt. Its check state is read before the item is deleted, and
    // neighbourRow is right in both directions: moving row 1 down takes it out, the neighbour
    // slides to row 1, and the entry goes in at row 2.
    QListWidgetItem* item = list_->takeItem(row);
    const int check = CLayerCheckListBox::CheckStateOf(item);
    delete item;
    list_->clearSelection();
    QListWidgetItem* inserted = list_->InsertLayerItem(neighbourRow, *layer, check, ItemHeightFor(*layer));
    inserted->setSelected(true);
    list_->setCurrentItem(inserted);

    // Taken out and inserted again, the layer is sorted by its new draw order; so is the
    // neighbour, whose order is now the moved layer's old one.
    map->Insert(map->Remove(layer));
    map->Insert(map->Remove(neighbour));
    if (layer->IsVisible())
        document_.UpdateOtherViews(UpdateHint::kRefreshWithoutMoving);
    document_.SetModifiedFlag();
}

void CLayerListView::NewLayerOfKind(int kind)
{
    CMapData* map = document_.GetMapData();
    if (!map || !sheets_)
        return;
    const int row = FirstSelectedRow();
    // With nothing selected the new order is (100 + 0) * 0.5 = 50. With row 2 selected at order 6
    // and row 1 at order 4 it is 5; for row 0 the upper bound of the list counts as 0.
    double below = kNewLayerDefaultOrder;
    double above = 0;
    if (row >= 0) {
        below = CLayerCheckListBox::LayerOf(list_->item(row))->GetSettings().drawOrder;
        if (row > 0)
            above = CLayerCheckListBox::LayerOf(list_->item(row - 1))->GetSettings().drawOrder;
    }
    // A result of 0 or less means no layer was added, so neither the views nor the modified flag
    // are touched.
    if (AddNewLayer(*sheets_, *map, kind, (below + above) * kNewLayerOrderFactor) > 0) {
        document_.UpdateOtherViews(UpdateHint::kRefreshWithoutMoving);
        OnUpdate(UpdateHint::kRefreshWithoutMoving);
        document_.SetModifiedFlag();
    }
}

void CLayerListView::OnLayerProperties()
{
    const int row = LastSelectedRow();
    CMapData* map = document_.GetMapData();
    CMapLayer* layer = row < 0 ? nullptr : CLayerCheckListBox::LayerOf(list_->item(row));
    if (!map || !layer || !sheets_)
        return;
    // Result 1 refreshes the map views as well as this list, result 2 only the list, and both mark
    // the document modified. Other results leave everything as it is.
    const int result = EditLayer(*sheets_, *map, *layer);
    if (result == 1 || result == 2)
        document_.SetModifiedFlag();
    if (result == 1)
        document_.UpdateOtherViews(UpdateHint::kRefreshWithoutMoving);
    if (result == 1 || result == 2)
        OnUpdate(UpdateHint::kRefreshWithoutMoving);
}

void CLayerListView::OnReloadLayer()
{
    const int row = LastSelectedRow();
    CMapLayer* layer = row < 0 ? nullptr : CLayerCheckListBox::LayerOf(list_->item(row));
    if (!layer)
        return;
    // A hidden layer is not drawn, so after its picture is discarded the other views need
    // refreshing only if the layer is visible.
    layer->DiscardPicture();
    if (layer->IsVisible())
        document_.UpdateOtherViews(UpdateHint::kRefreshWithoutMoving);
    document_.SetModifiedFlag();
}

// Without confirmation, from the last entry to the first; a map keeps at least one layer.
void CLayerListView::OnDeleteLayers()
{
    // The list box can call this directly through DeleteSelectedLayers, without passing
    // OnUpdateCommand, so the map and the selection are checked here again.
    CMapData* map = document_.GetMapData();
    const int selected = SelectedCount();
    if (!map || selected == 0)
        return;
    // With three layers in the map, selecting two deletes both, while selecting all three deletes
    // none and shows the message.
    if (selected >= map->GetCount()) {
        ShowMessage(kMsgLastLayer, MessageButtons::kOk, MessageIcon::kExclamation);
        return;
    }
    bool visibleDeleted = false;
    // Going from the bottom up, taking out a row shifts only rows already visited, so the
    // remaining indexes stay valid.
    for (int row = list_->count() - 1; row >= 0; --row) {
        QListWidgetItem* item = list_->item(row);
        if (!item->isSelected())
            continue;
        CMapLayer* layer = CLayerCheckListBox::LayerOf(item);
        // Visibility must be read while the layer still exists; the redraw it calls for waits
        // until all deletions are done.
        visibleDeleted = visibleDeleted || (layer && layer->IsVisible());
        if (layer)
            document_.DeselectLayerObjects(*layer);
        // The row and the remembered selection let go of the layer before RemoveAndDelete destroys
        // it, so no dangling pointer is left in the view.
        delete list_->takeItem(row);
        selectedLayers_.erase(layer);
        if (layer)
            map->RemoveAndDelete(layer);
    }
    document_.SetModifiedFlag();
    if (visibleDeleted)
        document_.UpdateOtherViews(UpdateHint::kRefreshWithoutMoving);
}

bool CLayerListView::OnCommand(int id)
{
    // Returns false only for ids this view does not know. A known but disabled command returns
    // true and does nothing, for example Move Up with two layers selected.
    CCommandUi ui;
    if (!OnUpdateCommand(id, ui))
        return false;
    if (!ui.IsEnabled())
        return true;
    switch (id) {
    case layercmd::kAddLayersFromFiles:
        OnAddLayersFromFiles();
        break;
    case layercmd::kExportLayer:
        OnExportLayer();
        break;
    case layercmd::kMoveLayerUp:
        OnMoveLayerUp();
        break;
    case layercmd::kMoveLayerDown:
        OnMoveLayerDown();
        break;
    case layercmd::kLayerProperties:
        OnLayerProperties();
        break;
    case layercmd::kReloadLayer:
        OnReloadLayer();
        break;
    case layercmd::kDeleteLayers:
        OnDeleteLayers();
        break;
    case layercmd::kNewAreaLayer:
        NewLayerOfKind(kAreaLayerKind);
        break;
    case layercmd::kNewLineLayer:
        NewLayerOfKind(kLineLayerKind);
        break;
    case layercmd::kNewPictureSymbolLayer:
        NewLayerOfKind(kPictureSymbolLayerKind);
        break;
    case layercmd::kNewSymbolLayer:
        NewLayerOfKind(kFontSymbolLayerKind);
        break;
    default:
        return false;
    }
    return true;
}

// Adding and creating layers need only a usable map, exporting and deleting need at least one
// selected layer, and the rest need exactly one. The menu and OnCommand both rely on these rules.
bool CLayerListView::OnUpdateCommand(int id, CCommandUi& ui)
{
    const bool usable = CanUseMap();
    const int selected = SelectedCount();
    switch (id) {
    case layercmd::kAddLayersFromFiles:
    case layercmd::kNewAreaLayer:
    case layercmd::kNewLineLayer:
    case layercmd::kNewPictureSymbolLayer:
    case layercmd::kNewSymbolLayer:
        ui.Enable(usable);
        return true;
    case layercmd::kExportLayer:
    case layercmd::kDeleteLayers:
        ui.Enable(usable && selected >= 1);
        return true;
    case layercmd::kMoveLayerUp:
    case layercmd::kMoveLayerDown:
    case layercmd::kLayerProperties:
    case layercmd::kReloadLayer:
        ui.Enable(usable && selected == 1);
        return true;
    default:
        return false;
    }
}

void CLayerListView::BuildContextMenu()
{
    // Assigning a new menu deletes the previous one. It is rebuilt at each showing so that the
    // enabled states match the current selection.
    menu_ = std::make_unique<QMenu>(this);
    menu_->setObjectName("layerListMenu");
    for (const MenuEntry& entry : kMenu) {
        if (entry.id == 0) {
            menu_->addSeparator();
            continue;
        }
        QAction* action = menu_->addAction(tr(entry.text));
        const int id = entry.id;
        action->setData(id);
        CCommandUi ui;
        OnUpdateCommand(id, ui);
        action->setEnabled(ui.IsEnabled());
        // The id is captured by value because the action fires long after this loop has ended;
        // OnCommand then checks again that the command still applies.
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    }
}

void CLayerListView::ShowContextMenu(const QPoint& globalPosition)
{
    BuildContextMenu();
    // popup() returns at once while the menu stays open, so the menu has to live in menu_ and not
    // in a local variable.
    menu_->popup(globalPosition);
}

// ---- dropped files ----------------------------------------------------------------------

void CLayerListView::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag left unaccepted here brings no drop, so dropEvent sees only data with at least one
    // layer or map file.
    if (!event->mimeData()->hasUrls())
        return;
    const DroppedFiles files = SortDroppedFiles(*event->mimeData());
    if (!files.layers.empty() || !files.maps.empty())
        event->acceptProposedAction();
}

// Layer files join this map (while it can be used); map files open as from the main window.
void CLayerListView::dropEvent(QDropEvent* event)
{
    const DroppedFiles files = SortDroppedFiles(*event->mimeData());
    event->acceptProposedAction();
    if (!files.layers.empty() && CanUseMap())
        AddLayersFromFiles(files.layers);
    // Opening maps does not depend on this view's own map, so they are announced even while it
    // cannot be used.
    for (const std::string& map : files.maps)
        Q_EMIT MapFileDropped(map);
}
