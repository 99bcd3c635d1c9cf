/*
 * Holds the fixed content of menus and tool bar as plain data, tied together by command ids.
 * CommandSpecs describes each command once; MenuLayout and ToolbarLayout only list ids in display
 * order, with 0 for a separator. Each other id they list has a row in CommandSpecs, and a new one
 * needs a row there too, or there is no text, key or icon to show for it. Favourites and history
 * entries have no rows here.
 */
#include "app/command_layout.h"

#include "app/command_ids.h"

#include <QCoreApplication>

namespace {

// Looks the text up in the "MapDesk" translation context at the moment of the call; a text without
// a translation comes back as it is.
QString Tr(const char* text)
{
    return QCoreApplication::translate("MapDesk", text);
}

// Each row gives id, text, keys, icon name, status tip and, for commands that show a check mark, a
// final true. The order must match the members of CommandSpec, as the rows are initialised by
// position.
std::vector<CommandSpec> MakeCommandSpecs()
{
    using K = QKeySequence;
    // The letter after & is the menu mnemonic and is unique within its menu: "Set as H&ome" takes
    // the o because "&Home" in the same menu has the h. K(K::Open) and its like take the
    // platform's primary key for the job, which can be empty on some platforms, while K() means no
    // shortcut. Keys spelled out, such as Ctrl+L, must differ from the others, since Qt triggers
    // neither of two enabled actions that share a shortcut in the same context. An empty icon name
    // gives an action without an icon.
    return {
        {cmd::kFileOpen, Tr("&Open..."), K(K::Open), "document-open", Tr("Opens a map file")},
        {cmd::kOpenByName, Tr("Open &Location..."), K(Qt::CTRL | Qt::Key_L), "",
            Tr("Opens a map by its address")},
        {cmd::kFileClose, Tr("&Close"), K(Qt::CTRL | Qt::Key_W), "window-close", Tr("Closes the map window")},
        {cmd::kFileSave, Tr("&Save"), K(K::Save), "document-save", Tr("Saves the map")},
        {cmd::kFileSaveAs, Tr("Save &As..."), K(K::SaveAs), "document-save-as",
            Tr("Saves the map under a new name")},
        {cmd::kFilePrint, Tr("&Print..."), K(K::Print), "document-print", Tr("Prints the map")},
        {cmd::kFilePrintPreview, Tr("Print Pre&view"), K(), "document-print-preview",
            Tr("Shows the printed page")},
        {cmd::kFilePrintSetup, Tr("Page Set&up..."), K(), "document-page-setup",
            Tr("Chooses printer and paper")},
        {cmd::kAppExit, Tr("E&xit"), K(K::Quit), "application-exit", Tr("Ends the program")},
        {cmd::kEditCopy, Tr("&Copy"), K(K::Copy), "edit-copy", Tr("Copies the visible map")},
        {cmd::kCopyPosition, Tr("Copy &Position"), K(), "", Tr("Copies the address of this view")},
        {cmd::kViewToolbar, Tr("&Tool Bar"), K(), "", Tr("Shows or hides the tool bar"), true},
        {cmd::kViewStatusBar, Tr("&Status Bar"), K(), "", Tr("Shows or hides the status bar"), true},
        {cmd::kViewInfoBar, Tr("&Information Bar"), K(), "", Tr("Shows or hides the information bar"), true},
        {cmd::kZoomIn, Tr("Zoom I&n"), K(K::ZoomIn), "zoom-in", Tr("Shows the map larger")},
        {cmd::kZoomOut, Tr("Zoom &Out"), K(K::ZoomOut), "zoom-out", Tr("Shows more of the map")},
        {cmd::kZoomWhole, Tr("&Whole Map"), K(Qt::CTRL | Qt::Key_0), "zoom-fit-best",
            Tr("Shows the whole map")},
        {cmd::kZoomBack, Tr("Zoom &Back"), K(), "zoom-previous", Tr("Shows the previous view again")},
        {cmd::kViewWidth, Tr("Set Wi&dth..."), K(), "", Tr("Shows the map across a width you type")},
        {cmd::kViewScale, Tr("Set S&cale..."), K(), "", Tr("Shows the map at a scale you type")},
        {cmd::kZoomToSelection, Tr("Zoom to S&election"), K(), "zoom-fit-selection",
            Tr("Shows the selected objects")},
        {cmd::kToggleTopmost, Tr("Alwa&ys on Top"), K(), "", Tr("Keeps the window above others"), true},
        {cmd::kMapProperties, Tr("&Map Properties..."), K(), "document-properties", Tr("Edits the map")},
        {cmd::kLayerProperties, Tr("&Layer Properties..."), K(), "", Tr("Edits the selected layer")},
        {cmd::kGoBack, Tr("&Back"), K(K::Back), "go-previous", Tr("Opens the previous map")},
        {cmd::kGoForward, Tr("&Forward"), K(K::Forward), "go-next", Tr("Opens the next map")},
        {cmd::kGoHome, Tr("&Home"), K(Qt::ALT | Qt::Key_Home), "go-home", Tr("Opens the home map")},
        {cmd::kReload, Tr("&Reload"), K(K::Refresh), "view-refresh", Tr("Reads the map again")},
        {cmd::kStop, Tr("&Stop"), K(), "process-stop", Tr("Stops what is running")},
        {cmd::kOpenWebPage, Tr("&Web Page"), K(), "internet-web-browser", Tr("Opens the web page")},
        {cmd::kStorePosition, Tr("Set as H&ome"), K(), "", Tr("Makes this view the home")},
        {cmd::kAddFavourite, Tr("&Add to Favourites..."), K(Qt::CTRL | Qt::Key_D), "bookmark-new",
            Tr("Remembers this view")},
        {cmd::kOrganizeFavourites, Tr("&Organise Favourites..."), K(), "", Tr("Removes favourites")},
        {cmd::kToolSelect, Tr("&Select"), K(), "tool-select", Tr("Selects map objects"), true},
        {cmd::kToolZoom, Tr("&Zoom"), K(), "tool-zoom", Tr("Zooms to a dragged area"), true},
        {cmd::kToolPan, Tr("&Pan"), K(), "tool-pan", Tr("Moves the map"), true},
        {cmd::kToolMeasure, Tr("&Measure"), K(), "tool-measure", Tr("Measures distances"), true},
        {cmd::kToolRecentre, Tr("&Recentre"), K(), "", Tr("Puts the clicked point in the middle"), true},
        {cmd::kSelectCircle, Tr("Select by &Circle"), K(), "", Tr("Selects what a dragged circle holds")},
        {cmd::kSelectPolygon, Tr("Select by Pol&ygon"), K(), "", Tr("Selects what a drawn polygon holds")},
        {cmd::kSelectByClass, Tr("Selec&t by Class..."), K(), "", Tr("Selects objects chosen from a list")},
        {cmd::kClearSelection, Tr("Clear Selectio&n"), K(), "", Tr("Selects nothing")},
        {cmd::kFollowLink, Tr("Follow &Link..."), K(Qt::CTRL | Qt::Key_K), "",
            Tr("Follows a link of the selected objects")},
        {cmd::kPointLinkFirst, Tr("Point &Information"), K(), "",
            Tr("Shows what is known about a clicked point")},
        {cmd::kPointLinkFirst + 1, Tr("&Address at Point"), K(), "",
            Tr("Shows the address of a clicked point")},
        {cmd::kPointLinkFirst + 2, Tr("&Edit Map at Point"), K(), "",
            Tr("Opens the map editor at a clicked point")},
        {cmd::kPlaceSearch, Tr("&Find Place..."), K(K::Find), "edit-find", Tr("Searches for a place")},
        {cmd::kOptions, Tr("&Options..."), K(K::Preferences), "preferences-system",
            Tr("Changes the settings")},
        {cmd::kWindowCascade, Tr("&Cascade"), K(), "", Tr("Arranges the map windows overlapping")},
        {cmd::kWindowTile, Tr("&Tile"), K(), "", Tr("Arranges the map windows side by side")},
        {cmd::kAppAbout, Tr("&About MapDesk"), K(), "help-about", Tr("Shows the program's version")},
    };
}

} // namespace

const std::vector<CommandSpec>& CommandSpecs()
{
    // Built on the first call and kept until the program ends, so the reference stays valid. The
    // texts are translated at that moment: a translator must be installed before, and a later
    // change of language does not reach them.
    static const std::vector<CommandSpec> specs = MakeCommandSpecs();
    return specs;
}

// The vector's order is the order of the menus, and each id list runs from top to bottom.
const std::vector<MenuSpec>& MenuLayout()
{
    using namespace cmd;
    // Built once, like the command specs, so the titles keep the language of the first call. The
    // lists of File and Favourites end in a 0, so that entries appended to those menus stand apart
    // from the fixed commands.
    static const std::vector<MenuSpec> menus = {
        {Tr("&File"),
            {kFileOpen, kOpenByName, kFileClose, 0, kFileSave, kFileSaveAs, 0, kFilePrint, kFilePrintPreview,
                kFilePrintSetup, 0, kAppExit, 0}},
        {Tr("&Edit"), {kEditCopy, kCopyPosition}},
        {Tr("&View"),
            {kViewToolbar, kViewStatusBar, kViewInfoBar, 0, kZoomIn, kZoomOut, kZoomWhole, kZoomBack,
                kViewWidth, kViewScale, kZoomToSelection, 0, kMapProperties, kLayerProperties, 0,
                kToggleTopmost}},
        {Tr("&Go"), {kGoBack, kGoForward, kGoHome, kReload, kStop, 0, kStorePosition, kOpenWebPage}},
        {Tr("F&avourites"), {kAddFavourite, kOrganizeFavourites, 0}},
        {Tr("&Tools"),
            {kToolSelect, kToolZoom, kToolPan, kToolMeasure, kToolRecentre, 0, kSelectCircle, kSelectPolygon,
                kSelectByClass, kClearSelection, 0, kFollowLink, kPointLinkFirst, kPointLinkFirst + 1,
                kPointLinkFirst + 2, 0, kPlaceSearch, 0, kOptions}},
        {Tr("&Window"), {kWindowCascade, kWindowTile}},
        {Tr("&Help"), {kAppAbout}},
    };
    return menus;
}

// Returns a fresh vector by value, as the content depends on the variant; a caller may change its
// copy without touching the next one.
std::vector<int> ToolbarLayout(int variant)
{
    using namespace cmd;
    std::vector<int> bar = {kFileOpen, kFileSave, kFilePrint, 0, kEditCopy, 0, kGoBack, kGoForward, kGoHome,
        kReload, kStop, 0, kZoomIn, kZoomOut, kZoomWhole};
    // The added part starts with its own separator, because the short bar ends in a command.
    // Variant 0 gives 15 entries and any other number, negative ones included, gives 20.
    if (variant != 0)
        bar.insert(bar.end(), {0, kToolSelect, kToolZoom, kToolPan, kToolMeasure});
    return bar;
}
