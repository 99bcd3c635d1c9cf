// CMapDocument: the document of a map window and the only owner of the map's content. It turns
// a location into an open map (the location fetched to a local file, the compressed-file form
// expanded into a registered working copy, the compound file read from that copy), saves the map
// back into its file without ever damaging the file that was there, asks to save before its
// changes would be lost, runs the map properties command and gives its windows their title. The
// map views reach the map through it. Its files come from the location source it is given, and
// its long operations show through the progress interface it is given.
#pragma once

#include "app/command_table.h"
#include "app/view/map_view_services.h"
#include "mapmodel/map_data_messages.h"
#include "mapmodel/services/app_services.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CHistoryList;
class CLayerListView;
class CLocationSource;
class IDocumentProgress;
class CMapData;
class CMapView;
class IMapPropertiesCommand;
struct MapPropertiesValues;

class CMapDocument : public IMapViewDocument,
                     public IMapDocument,
                     public ICommandTarget,
                     public IMapMessages {
public:
    // Asks for the file a map is saved as, starting from the proposed name; none when cancelled.
    using SavePrompt = std::function<std::optional<std::string>(const std::string& proposed)>;

    CMapDocument(CLocationSource& files, IDocumentProgress& progress);
    ~CMapDocument() override;
    CMapDocument(const CMapDocument&) = delete;
    CMapDocument& operator=(const CMapDocument&) = delete;

    CMapData* GetMapData() override { return map_.get(); }
    std::string GetLocation() const override { return location_; }
    const std::string& LocalMapFile() const { return localMapFile_; }
    const std::string& GetTitle() const { return title_; }
    std::string GetDocumentTitle() const override { return title_; }
    // The title without a TAB and what follows it; the windows show it.
    void SetTitle(const std::string& title);

    // Opening and saving; each is false when it failed, after a message said why. The map
    // shown gives way only to a map that has been read: a failed open leaves it as it was.
    bool OnOpenDocument(const std::string& location);
    bool OnSaveDocument();
    // Save As when the map has no file of its own (it was downloaded), else Save.
    bool DoFileSave();
    bool DoSaveAs();
    // True when the document may be closed: unmodified, saved, or its changes dropped.
    bool SaveModified();
    // Whether a window of the document may close now (never while a long operation runs); with
    // the window given, the last one asks to save.
    bool CanCloseFrame(bool lastWindow);
    void OnCloseDocument();
    void DeleteContents();
    void OnProperties();
    void UpdateTitle();
    int RequestReload();
    bool IsModified() const { return modified_; }
    void SetModifiedFlag(bool modified = true) { modified_ = modified; }

    // The views: the map window adds its view and removes it before it goes.
    void AddView(CMapView* view);
    void RemoveView(CMapView* view);
    const std::vector<CMapView*>& Views() const { return views_; }
    // The map window's layer list: rebuilt on every update, emptied with the contents.
    void SetLayerList(CLayerListView* list) { layerList_ = list; }
    void UpdateAllViews(CMapView* sender, UpdateHint hint);
    // Called whenever the title changes.
    void SetTitleObserver(std::function<void(const std::string&)> observer);

    void SetSavePrompt(SavePrompt prompt) { savePrompt_ = std::move(prompt); }
    // The map properties command; without one the map has no properties to edit.
    void SetPropertiesCommand(IMapPropertiesCommand* command) { propertiesCommand_ = command; }
    // The history a saved map joins (without the visited flag); none: no entry.
    void SetHistory(CHistoryList* history) { history_ = history; }

    // IMapViewDocument, IMapDocument.
    void UpdateOtherViews(CMapView* sender, UpdateHint hint) override { UpdateAllViews(sender, hint); }
    IMapView* FindView() override;
    // ICommandTarget: Save, Save As and the map properties.
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CCommandUi& ui) override;
    // IMapMessages: the map data's prompts go through the program's message sink; its password
    // is asked in the text entry over the active window.
    int Show(int id, const std::string& text, Buttons buttons) override;
    int AskPassword(std::string& text) override;

private:
    // A map read from a location, not yet shown.
    struct OpenedMap {
        std::unique_ptr<CMapData> map;
        std::string location;
        std::string localMapFile;
    };
    bool ReadFromLocation(const std::string& location, OpenedMap& opened, bool& messageShown);
    std::string ProposedSaveName() const;
    void ApplyProperties(const MapPropertiesValues& values);

    CLocationSource& files_;
    IDocumentProgress& progress_;
    std::unique_ptr<CMapData> map_;
    std::string location_;
    std::string localMapFile_;
    std::string title_;
    bool reloadRequested_ = false;
    bool modified_ = false;
    std::vector<CMapView*> views_;
    CLayerListView* layerList_ = nullptr;
    std::function<void(const std::string&)> titleObserver_;
    SavePrompt savePrompt_;
    IMapPropertiesCommand* propertiesCommand_ = nullptr;
    CHistoryList* history_ = nullptr;
};

// Shows the message of a storage error's code.
void ShowStorageMessage(int code);
