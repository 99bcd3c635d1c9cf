/*
 * Runs the layer property sheet over the active window, lending it the style devices and dialogs
 * first and reading its verdict after Run returns.
 */
#include "ui/settings_dialogs.h"

#include "ui/layerprops/layer_property_sheet.h"

#include <QApplication>

int CSettingsDialogs::RunLayerPropertySheet(CMapLayer& layer, bool newLayer, int& verdict)
{
    CLayerPropertySheet sheet(layer, newLayer, QApplication::activeWindow());
    sheet.SetStyleSampleDevices(styleSamples_);
    sheet.SetStyleDialogs(&styleDialogs_);
    const int answer = sheet.Run();
    verdict = sheet.GetResult();
    return answer;
}
