// The property sheet of one layer: display settings, classifications, data link and password on
// four pages. The pages work on copies; OK writes them into the layer and the sheet's verdict says
// how much of the window must follow: 0 nothing, 1 the map is drawn again (its data fetched again
// first when the link or the picture's source changed), 2 only the layer list.
#pragma once

#include "mapmodel/layers/layer_settings.h"
#include "ui/controls/style_sample_control.h"

#include <QString>

#include <memory>

class CMapLayer;
class CPropertySheet;
class CLayerSourcePage;
class CClassificationPage;
class CDataLinkPage;
class CLayerPasswordPage;
class IStyleDialogs;
class QWidget;

// The tab last chosen in any layer sheet of this run (0 to 3).
extern int g_layerSheetLastPage;

class CLayerPropertySheet {
public:
    CLayerPropertySheet(CMapLayer& layer, bool newLayer, QWidget* parent = nullptr);
    ~CLayerPropertySheet();
    CLayerPropertySheet(const CLayerPropertySheet&) = delete;
    CLayerPropertySheet& operator=(const CLayerPropertySheet&) = delete;

    // Runs the sheet and on OK applies it to the layer: 1 for OK, 2 for Cancel.
    int Run();
    int GetResult() const { return result_; }
    // The device on which the classification page draws its classes as legend lines.
    void SetStyleSampleDevices(StyleSampleDeviceFactory factory);
    // The style dialogs the classification page opens; without them its edits end as Cancel.
    void SetStyleDialogs(IStyleDialogs* dialogs);

    // The flags are set when their condition holds, never cleared.
    void CompareLink(const LayerDataLink& newLink, int& reload, int& modified) const;
    void CompareDisplay(const LayerSettings& newSettings, int& reload, int& redraw, int& modified) const;

    // For tests that drive the sheet through its widgets.
    CPropertySheet& Sheet() const { return *sheet_; }
    // Applies the pages to the layer as OK does (Run calls it after the sheet ended with OK).
    void Apply();

private:
    int result_ = 0;
    CMapLayer& layer_;
    bool newLayer_;
    std::unique_ptr<CPropertySheet> sheet_;
    CLayerSourcePage* sourcePage_;
    CClassificationPage* classificationPage_;
    CDataLinkPage* dataLinkPage_;
    CLayerPasswordPage* passwordPage_;
};
