// The command ids of menus and tool bar. Favourites, history entries and the bars keep the
// numbers that their handlers compute with; every other id only has to be unique.
#pragma once

namespace cmd {

// File
inline constexpr int kFileOpen = 0xE101;
inline constexpr int kFileClose = 0xE102;
inline constexpr int kFileSave = 0xE103;
inline constexpr int kFileSaveAs = 0xE104;
inline constexpr int kFilePrintSetup = 0xE106;
inline constexpr int kFilePrint = 0xE107;
inline constexpr int kFilePrintPreview = 0xE109;
inline constexpr int kOpenByName = 32771;
inline constexpr int kAppExit = 0xE141;
// Edit
inline constexpr int kEditCopy = 0xE122;
inline constexpr int kCopyPosition = 32772;
// View
inline constexpr int kViewToolbar = 0xE800;
inline constexpr int kViewStatusBar = 0xE801;
inline constexpr int kViewInfoBar = 0xE806;
inline constexpr int kZoomIn = 32773;
inline constexpr int kZoomOut = 32774;
inline constexpr int kZoomWhole = 32775;
inline constexpr int kZoomBack = 32776;
inline constexpr int kViewWidth = 32789;
inline constexpr int kViewScale = 32790;
inline constexpr int kToggleTopmost = 32777;
inline constexpr int kMapProperties = 32778;
inline constexpr int kLayerProperties = 32779;
inline constexpr int kZoomToSelection = 32903;
// Go
inline constexpr int kGoBack = 32780;
inline constexpr int kGoForward = 32781;
inline constexpr int kGoHome = 32782;
inline constexpr int kReload = 32783;
inline constexpr int kStop = 32784;
inline constexpr int kOpenWebPage = 32785;
inline constexpr int kStorePosition = 32786;
// Favourites
inline constexpr int kAddFavourite = 32787;
inline constexpr int kOrganizeFavourites = 32788;
inline constexpr int kFirstFavourite = 32803; // favourite i is 32802 + i
inline constexpr int kLastFavourite = 32902;
// Tools
inline constexpr int kToolSelect = 32791;
inline constexpr int kToolZoom = 32792;
inline constexpr int kToolPan = 32793;
inline constexpr int kToolMeasure = 32794;
inline constexpr int kPlaceSearch = 32795;
inline constexpr int kOptions = 32796;
inline constexpr int kToolRecentre = 32797;
inline constexpr int kSelectCircle = 32798;
inline constexpr int kSelectPolygon = 32799;
inline constexpr int kSelectByClass = 32800;
inline constexpr int kClearSelection = 32801;
inline constexpr int kFollowLink = 32910;
// The view's own point links: three commands from here.
inline constexpr int kPointLinkFirst = 32920;
// Window and help
inline constexpr int kWindowCascade = 0xE132;
inline constexpr int kWindowTile = 0xE133;
inline constexpr int kAppAbout = 0xE140;
// History entry k (from 0); a range of its own, apart from every other id.
inline constexpr int kFirstHistoryEntry = 33000;
inline constexpr int kHistoryEntryCount = 100;

} // namespace cmd
