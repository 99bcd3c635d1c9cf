#include "ui/settings_dialogs.h"

#include "ui/dialogs/text_entry_dialog.h"
#include "ui/itemstyle/area_style_dialog.h"
#include "ui/itemstyle/label_style_dialog.h"
#include "ui/itemstyle/line_style_dialog.h"
#include "ui/itemstyle/picture_symbol_style_dialog.h"
#include "ui/itemstyle/symbol_style_dialog.h"
#include "ui/layerprops/layer_property_sheet.h"

#include <QApplication>

namespace {

constexpr int kCancelled = 2;
constexpr int kConfirmed = 1;

// Runs a dialog over the fields; on OK the fields become the dialog's.
template <class Dialog, class Fields> int RunFieldsDialog(Fields& fields)
{
    Dialog dialog(fields, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return kCancelled;
    fields = dialog.Fields();
    return kConfirmed;
}

} // namespace

int CSettingsDialogs::RunLayerPropertySheet(CMapLayer& layer, bool newLayer, int& result)
{
    CLayerPropertySheet sheet(layer, newLayer, QApplication::activeWindow());
    sheet.SetStyleSampleDevices(styleSamples_);
    const int answer = sheet.Run();
    result = sheet.GetResult();
    return answer;
}

int CSettingsDialogs::RunTextEntryDialog(std::string& text)
{
    return RunMapPasswordDialog(text, QApplication::activeWindow());
}

int CSettingsDialogs::RunAreaStyleDialog(AreaStyleDialogFields& fields)
{
    return RunFieldsDialog<CAreaStyleDialog>(fields);
}

int CSettingsDialogs::RunLineStyleDialog(LineStyleDialogFields& fields)
{
    return RunFieldsDialog<CLineStyleDialog>(fields);
}

template <class Dialog, class Fields> int CSettingsDialogs::RunSizedDialog(Fields& fields)
{
    Dialog dialog(fields, metricUnits_, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return kCancelled;
    fields = dialog.Fields();
    return kConfirmed;
}

int CSettingsDialogs::RunPictureSymbolStyleDialog(PictureSymbolStyleDialogFields& fields)
{
    return RunSizedDialog<CPictureSymbolStyleDialog>(fields);
}

int CSettingsDialogs::RunSymbolStyleDialog(SymbolStyleDialogFields& fields)
{
    return RunSizedDialog<CSymbolStyleDialog>(fields);
}

int CSettingsDialogs::RunAreaLabelStyleDialog(LabelStyleDialogFields& fields)
{
    return RunSizedDialog<CAreaLabelStyleDialog>(fields);
}

int CSettingsDialogs::RunPictureLabelStyleDialog(LabelStyleDialogFields& fields)
{
    return RunSizedDialog<CPictureLabelStyleDialog>(fields);
}

int CSettingsDialogs::RunLineLabelStyleDialog(LabelStyleDialogFields& fields)
{
    return RunSizedDialog<CLineLabelStyleDialog>(fields);
}
