#include "ui/settings_dialogs.h"

#include "ui/dialogs/text_entry_dialog.h"
#include "ui/layerprops/layer_property_sheet.h"

#include <QApplication>

namespace {

constexpr int kCancelled = 2;

} // namespace

int CSettingsDialogs::RunLayerPropertySheet(CMapLayer& layer, bool newLayer, int& result)
{
    CLayerPropertySheet sheet(layer, newLayer, QApplication::activeWindow());
    const int answer = sheet.Run();
    result = sheet.GetResult();
    return answer;
}

int CSettingsDialogs::RunTextEntryDialog(std::string& text)
{
    return RunMapPasswordDialog(text, QApplication::activeWindow());
}

int CSettingsDialogs::RunAreaStyleDialog(AreaStyleDialogFields&)
{
    return kCancelled;
}

int CSettingsDialogs::RunLineStyleDialog(LineStyleDialogFields&)
{
    return kCancelled;
}

int CSettingsDialogs::RunPictureSymbolStyleDialog(PictureSymbolStyleDialogFields&)
{
    return kCancelled;
}

int CSettingsDialogs::RunSymbolStyleDialog(SymbolStyleDialogFields&)
{
    return kCancelled;
}

int CSettingsDialogs::RunAreaLabelStyleDialog(LabelStyleDialogFields&)
{
    return kCancelled;
}

int CSettingsDialogs::RunPictureLabelStyleDialog(LabelStyleDialogFields&)
{
    return kCancelled;
}

int CSettingsDialogs::RunLineLabelStyleDialog(LabelStyleDialogFields&)
{
    return kCancelled;
}
