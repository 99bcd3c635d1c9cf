/*
 * Opens, saves, edits and closes the map of one window. An open fetches the location, expands it
 * into a temporary copy and reads that copy, and only then replaces the current map. A save writes
 * to localMapFile_; when that is empty the map has no file of its own and Save turns into Save As.
 * Opening and saving hold a BusyScope, and closing and the command states depend on the busy state
 * it sets. Changes reach the views and the layer list through UpdateAllViews, and the window title
 * through the observer.
 */
#include "app/map_document.h"

#include "app/command_ids.h"
#include "app/document_progress.h"
#include "app/history_list.h"
#include "app/layers/layer_list_view.h"
#include "app/location_source.h"
#include "app/map_properties_command.h"
#include "app/view/map_view.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_data.h"
#include "mapmodel/records/map_file.h"
#include "mapmodel/storage_exception.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"
#include "platform/messages/resource_text.h"
#include "ui/dialogs/text_entry_dialog.h"

#include <QApplication>
#include <QFileDialog>

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

namespace {

// A window title ends before a TAB.
std::string WithoutTabPart(const std::string& text)
{
    // Without a TAB, find gives npos and the whole text is kept; "Roads\tx" gives "Roads".
    return text.substr(0, text.find('\t'));
}

// The map title and the file it lies in, as the window shows them.
std::string FormatTitle(const std::string& title, const std::string& file)
{
    return FormatMessageText("%1 (%2)", {title, file});
}

// Best effort: the error_code overload does not throw for a file that cannot be removed, so the
// failure being handled stays the one reported.
void RemoveFile(const std::string& name)
{
    std::error_code ignored;
    std::filesystem::remove(name, ignored);
}

std::optional<std::string> AskForSaveFile(const std::string& proposed, QWidget* parent)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QString::fromStdString(LoadResourceString(kMsgMapFilter)));
    // The suffix is wanted without its dot, so the first character goes: ".abc" becomes "abc".
    dialog.setDefaultSuffix(QString::fromStdString(LoadResourceString(kMsgMapFileType)).remove(0, 1));
    // The dialog itself asks before an existing file is chosen; DoSaveAs does not ask again.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (!proposed.empty())
        dialog.selectFile(QString::fromStdString(proposed));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

// A message with the system's reason of the failure below it, where there is one.
std::string WithCause(const std::string& message, const CStorageException& error)
{
    // Zero means that no system error was recorded, so there is no reason to add.
    if (error.GetSystemError() == 0)
        return message;
    return message + "\n\n" + std::generic_category().message(error.GetSystemError());
}

// Leaves the busy state and clears the information pane however the operation ends.
class BusyScope {
public:
    explicit BusyScope(IDocumentProgress& progress)
        : progress_(progress)
    {
        progress_.SetBusy(true);
    }
    ~BusyScope()
    {
        progress_.SetInfoText(0, "");
        progress_.SetBusy(false);
    }
    // A copy would end the busy state a second time, and too early.
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    IDocumentProgress& progress_;
};

} // namespace

void ShowStorageMessage(int code)
{
    // The order follows the storage codes, which start at 1: code 3 takes entry 2,
    // kMsgMapFilePartMissing, and code 8 the last one. Codes such as 0 or 9 get the general
    // message, so a new code needs its entry in the right place.
    static constexpr int kMessages[] = {kMsgMapFileNotOpened, kMsgMapFileNotCreated, kMsgMapFilePartMissing,
        kMsgMapFileDamaged, kMsgMapFileNotWritten, kMsgMapFileNewer, kMsgMapFileNotMap, kMsgMapPasswordWrong};
    const bool listed = code >= 1 && code <= static_cast<int>(std::size(kMessages));
    ShowMessage(listed ? kMessages[code - 1] : kMsgMapFileOtherFailure, MessageButtons::kOk,
        MessageIcon::kExclamation);
}

// Starts with an unloaded map, and later only a map that was read replaces it, so map_ is never
// null. Whether there is a map to work on is told by IsLoaded or by a null header.
CMapDocument::CMapDocument(CLocationSource& files, IDocumentProgress& progress)
    : files_(files)
    , progress_(progress)
    , map_(std::make_unique<CMapData>(this, this))
    , savePrompt_(
          [this](const std::string& proposed) { return AskForSaveFile(proposed, progress_.DialogParent()); })
{
}

CMapDocument::~CMapDocument()
{
    // Cleared here while the document is still whole, because the map data was given this object
    // for its callbacks.
    map_->Clear();
}

void CMapDocument::SetTitle(const std::string& title)
{
    title_ = WithoutTabPart(title);
    if (titleObserver_)
        titleObserver_(title_);
}

void CMapDocument::SetTitleObserver(std::function<void(const std::string&)> observer)
{
    titleObserver_ = std::move(observer);
}

void CMapDocument::UpdateTitle()
{
    // A map that is not loaded has no header and gets an empty title.
    const MapHeader* header = map_->GetHeader();
    const std::string title = header ? header->title : std::string();
    SetTitle(localMapFile_.empty() ? title : FormatTitle(title, localMapFile_));
}

bool CMapDocument::OnOpenDocument(const std::string& location)
{
    if (!progress_.IsRunning())
        return false;
    BusyScope busy(progress_);
    progress_.SetInfoText(0, FormatResourceString(kMsgOpeningMap, {location}));
    // Keeps a failure to one message: ReadFromLocation sets it when the user has already been
    // told, and the general message covers the other failures.
    bool messageShown = false;
    OpenedMap opened;
    if (!ReadFromLocation(location, opened, messageShown)) {
        if (!messageShown)
            ShowMessage(kMsgMapNotOpened, MessageButtons::kOk, MessageIcon::kExclamation);
        return false;
    }
    // Only a map that has been read takes the place of the one shown.
    DeleteContents();
    // These fields are filled after DeleteContents, which empties them. UpdateTitle comes last
    // because it reads the new header and localMapFile_.
    map_ = std::move(opened.map);
    location_ = opened.location;
    localMapFile_ = opened.localMapFile;
    modified_ = false;
    UpdateTitle();
    return true;
}

bool CMapDocument::ReadFromLocation(const std::string& location, OpenedMap& opened, bool& messageShown)
{
    // A reload request counts for one read only. It is taken back before the fetch, so a failed
    // transfer does not turn the next open into a reload.
    const int mode = reloadRequested_ ? kTransferReloadMap : kTransferOpenMap;
    reloadRequested_ = false;
    std::string used = location;
    std::string localFile;
    bool temporary = false;
    if (!progress_.IsRunning()
        || files_.FetchLocation(used, localFile, temporary, {}, {}, mode) != kTransferData) {
        // The transfer has said why, or the location went to the desktop's program.
        messageShown = true;
        return false;
    }
    // Read back after the fetch, so a location changed by the transfer is the one recorded.
    opened.location = used;
    // A temporary file is not the user's own map file. localMapFile then stays empty, and a later
    // Save asks for a name.
    if (!temporary) {
        opened.localMapFile = localFile;
        RemoveStaleSaves(localFile);
    }
    std::string copy;
    if (!files_.CreateTempFile(copy) || !progress_.IsRunning())
        return false;
    progress_.SetInfoText(0, LoadResourceString(kMsgReadingMap));
    // Zero means success. The map is read from the expanded copy, so the fetched file is not the
    // one the map data works on.
    const bool expanded = files_.DecompressFile(localFile, copy, true) == 0;
    progress_.SetInfoText(0, "");
    if (!expanded) {
        // No map data owns the copy yet, so it has to be removed here.
        RemoveFile(copy);
        return false;
    }
    opened.map = std::make_unique<CMapData>(this, this);
    try {
        // The map data owns the copy from here on and deletes it when it is cleared.
        opened.map->Open(opened.location, copy);
    } catch (const CStorageException& error) {
        // Gives up the copy before the message waits for the user.
        opened.map->Clear();
        ShowStorageMessage(error.GetCode());
        messageShown = true;
        return false;
    }
    return true;
}

bool CMapDocument::OnSaveDocument()
{
    // Returns false without a message when there is no file to write to or no map to write;
    // DoFileSave leads a map without a file to Save As.
    if (!progress_.IsRunning() || localMapFile_.empty() || !map_->IsLoaded())
        return false;
    BusyScope busy(progress_);
    progress_.SetInfoText(0, LoadResourceString(kMsgSavingMap));
    try {
        SaveMapFile(*map_, localMapFile_);
    } catch (const CStorageException& error) {
        // The user cancelled, so no message follows. The map stays marked as modified, as after
        // every failed save.
        if (error.GetCode() == CStorageException::kSaveCancelled)
            return false;
        // The safe save reports a compressed file that could not be made or put in place as a
        // write failure; either way the file on disk is the one that was there.
        if (error.GetCode() == CStorageException::kWriteFailed)
            ShowMessageText(kMsgMapNotSaved, WithCause(LoadResourceString(kMsgMapNotSaved), error),
                MessageButtons::kOk, MessageIcon::kExclamation);
        else
            ShowStorageMessage(error.GetCode());
        return false;
    }
    // Cleared only after the file has been written.
    modified_ = false;
    return true;
}

bool CMapDocument::DoFileSave()
{
    return localMapFile_.empty() ? DoSaveAs() : OnSaveDocument();
}

std::string CMapDocument::ProposedSaveName() const
{
    if (!localMapFile_.empty())
        return localMapFile_;
    // Proposes what follows the last slash or backslash: "maps/alps.map" gives "alps.map". A
    // location without either gives an empty name, and the dialog then preselects nothing.
    const std::size_t slash = location_.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : location_.substr(slash + 1);
}

bool CMapDocument::DoSaveAs()
{
    if (!map_->IsLoaded() || !savePrompt_)
        return false;
    const std::optional<std::string> path = savePrompt_(ProposedSaveName());
    if (!path || path->empty())
        return false;
    // OnSaveDocument writes to localMapFile_, so the new path must be in place before the save.
    // When the save fails the old path returns, and the next Save goes to the former file, or asks
    // again if there was none.
    const std::string previous = localMapFile_;
    localMapFile_ = *path;
    if (!OnSaveDocument()) {
        localMapFile_ = previous;
        return false;
    }
    location_ = *path;
    UpdateTitle();
    // Comes after UpdateTitle so that the entry carries the title with the new file in it.
    if (history_)
        history_->Add(*path, title_, 0);
    UpdateAllViews(nullptr, UpdateHint::kRefreshWithoutMoving);
    return true;
}

bool CMapDocument::SaveModified()
{
    if (!modified_)
        return true;
    const int answer
        = ShowMessage(kMsgSaveChanges, {title_}, MessageButtons::kYesNoCancel, MessageIcon::kQuestion);
    // Cancel also calls off the close in progress through the progress interface. Yes passes on
    // the result of the save, so a failed save or a dismissed file dialog keeps the document open.
    // No returns true, and the changes are lost with the contents.
    if (answer == kAnswerCancel) {
        progress_.CancelClose();
        return false;
    }
    if (answer == kAnswerYes)
        return DoFileSave();
    return true;
}

bool CMapDocument::CanCloseFrame(bool withWindow)
{
    // A running operation still needs the map, so a busy document or a single busy view refuses
    // the close. This holds even without withWindow, which only leaves out the question about
    // saving.
    if (progress_.IsBusy())
        return false;
    for (CMapView* view : views_)
        if (view->IsBusy())
            return false;
    return withWindow ? SaveModified() : true;
}

void CMapDocument::OnCloseDocument()
{
    progress_.SetStopRequest(true);
    DeleteContents();
}

void CMapDocument::DeleteContents()
{
    // Selections and list entries are dropped while the map they refer to still exists;
    // map_->Clear() must come after them.
    for (CMapView* view : views_)
        view->ClearSelection();
    if (layerList_)
        layerList_->ClearList();
    map_->Clear();
    location_.clear();
    localMapFile_.clear();
    modified_ = false;
    SetTitle("");
    progress_.SetInfoText(3, "");
    progress_.SetInfoText(0, "");
    progress_.SetInfoText(1, "");
}

int CMapDocument::RequestReload()
{
    // Only marks the next read as a reload. The location still has to be opened for anything to
    // happen.
    reloadRequested_ = true;
    return 1;
}

void CMapDocument::AddView(CMapView* view)
{
    // Null and repeated views are ignored, so each view is updated once. The first in the list
    // serves FindView and the visible area in OnProperties.
    if (view && std::find(views_.begin(), views_.end(), view) == views_.end())
        views_.push_back(view);
}

void CMapDocument::RemoveView(CMapView* view)
{
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
}

void CMapDocument::UpdateAllViews(CMapView* sender, UpdateHint hint)
{
    // Loops over a copy, because an OnUpdate that added or removed a view would invalidate
    // iterators into views_.
    for (CMapView* view : std::vector<CMapView*>(views_))
        if (view != sender)
            view->OnUpdate(sender, hint);
    if (layerList_)
        layerList_->OnUpdate(hint);
}

IMapView* CMapDocument::FindView()
{
    return views_.empty() ? nullptr : views_.front();
}

void CMapDocument::OnProperties()
{
    QWidget* parent = progress_.DialogParent();
    if (!parent || !map_->GetHeader() || !propertiesCommand_)
        return;
    // Stays all zero when the document has no view.
    std::array<double, 4> visibleRect {};
    if (!views_.empty())
        views_.front()->GetVisibleWorldRect(visibleRect.data());
    // The command edits copies, so a cancelled edit leaves the map untouched.
    MapPropertiesValues values = CollectMapProperties(*map_, visibleRect);
    if (propertiesCommand_->Run(values, parent))
        ApplyProperties(values);
}

namespace {

bool SameInitialView(const MapHeader& a, const MapHeader& b)
{
    // The comparison is exact on purpose: the edited values began as copies of the header, so even
    // the smallest difference counts as a new view.
    return a.centreLongitude == b.centreLongitude && a.centreLatitude == b.centreLatitude
        && a.width == b.width && a.height == b.height && a.settings.key == b.settings.key;
}

} // namespace

// The accepted edit. A new initial view or coordinate system needs the centre projected anew;
// when that fails, the header stays as it was and only the lists are taken.
void CMapDocument::ApplyProperties(const MapPropertiesValues& values)
{
    // Set for each accepted edit, even when the centre cannot be projected, since the lists are
    // still taken then.
    SetModifiedFlag(true);
    const MapHeader& current = *map_->GetHeader();
    MapPropertiesValues applied = values;
    // Both flags are worked out before ApplyMapProperties, because current refers to the map's own
    // header. titleChanged covers more than the title: a new background colour or initial view
    // sets it as well.
    bool projectionChanged = !SameInitialView(values.header, current);
    bool titleChanged = projectionChanged || values.header.title != current.title
        || values.header.backgroundColor != current.backgroundColor;
    if (projectionChanged) {
        try {
            // Works on the copy, so an exception leaves the map's header as it was.
            DeriveMapExtent(applied.header);
        } catch (const CStorageException&) {
            ShowMessage(kMsgPositionNotConvertedToMap, MessageButtons::kOk, MessageIcon::kExclamation);
            // The whole header goes back, not just the centre. If the user changed the title from
            // "A" to "B" along with a centre that cannot be projected, the title stays "A", and
            // with both flags false the views are only refreshed.
            applied.header = current;
            titleChanged = projectionChanged = false;
        }
    }
    ApplyMapProperties(*map_, applied);
    std::vector<CAccessEntry*> entries;
    // Taken by reference, since pointers to loop copies would dangle. The entries lie in applied,
    // which lives to the end of this method.
    for (CAccessEntry& entry : applied.accessEntries)
        entries.push_back(&entry);
    map_->SetAccessEntries(entries);
    if (!titleChanged) {
        UpdateAllViews(nullptr, UpdateHint::kRefreshWithoutMoving);
        return;
    }
    UpdateTitle();
    // The layers' pictures belong to the old projection and must go before the views are told to
    // rebuild.
    if (projectionChanged) {
        CLayerIterator layers(*map_);
        while (CMapLayer* layer = layers.Next())
            layer->DiscardPicture();
    }
    UpdateAllViews(
        nullptr, projectionChanged ? UpdateHint::kRebuildFromHeader : UpdateHint::kRefreshWithoutMoving);
}

bool CMapDocument::OnCommand(int id)
{
    // True means that the command was recognised, not that it succeeded; a failed or cancelled
    // save also returns true.
    switch (id) {
    case cmd::kFileSave:
        DoFileSave();
        return true;
    case cmd::kFileSaveAs:
        DoSaveAs();
        return true;
    case cmd::kMapProperties:
        OnProperties();
        return true;
    default:
        return false;
    }
}

bool CMapDocument::OnUpdateCommand(int id, CCommandUi& ui)
{
    switch (id) {
    case cmd::kFileSave:
    case cmd::kFileSaveAs:
    case cmd::kMapProperties: {
        // Only the properties depend on a command being set. All three also need a loaded map and
        // a running program that is not busy.
        const bool available = id != cmd::kMapProperties || propertiesCommand_;
        ui.Enable(available && map_->IsLoaded() && progress_.IsRunning() && !progress_.IsBusy());
        return true;
    }
    default:
        return false;
    }
}

int CMapDocument::AskPassword(std::string& text)
{
    return RunMapPasswordDialog(text, QApplication::activeWindow());
}

int CMapDocument::Show(int id, const std::string& text, Buttons buttons)
{
    // Indexed by the value of Buttons, so the order must match that enumeration and a new
    // enumerator needs an entry here.
    static constexpr MessageButtons kButtons[] = {MessageButtons::kOk, MessageButtons::kYesNo,
        MessageButtons::kYesNoCancel, MessageButtons::kRetryCancel};
    const MessageIcon icon = buttons == kOk ? MessageIcon::kExclamation : MessageIcon::kQuestion;
    return ShowMessageText(id, text, kButtons[buttons], icon);
}
