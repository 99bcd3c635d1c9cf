// The settings dialogs as the map model asks for them: each request runs its dialog over the
// active window. A dialog the program does not have yet answers as Cancel would.
#pragma once

#include "mapmodel/services/settings_dialogs.h"
#include "ui/controls/style_sample_control.h"

class CSettingsDialogs : public ISettingsDialogs {
public:
    // Whether sizes are shown in metric units (the program's option); metric until told.
    void SetMetricUnits(bool metric) { metricUnits_ = metric; }
    bool MetricUnits() const { return metricUnits_; }
    // The device on which the classification page draws its classes; without one its rows
    // show their frames only.
    void SetStyleSampleDevices(StyleSampleDeviceFactory factory) { styleSamples_ = std::move(factory); }

    int RunLayerPropertySheet(CMapLayer& layer, bool newLayer, int& result) override;
    int RunTextEntryDialog(std::string& text) override;
    int RunAreaStyleDialog(AreaStyleDialogFields& fields) override;
    int RunLineStyleDialog(LineStyleDialogFields& fields) override;
    int RunPictureSymbolStyleDialog(PictureSymbolStyleDialogFields& fields) override;
    int RunSymbolStyleDialog(SymbolStyleDialogFields& fields) override;
    int RunAreaLabelStyleDialog(LabelStyleDialogFields& fields) override;
    int RunPictureLabelStyleDialog(LabelStyleDialogFields& fields) override;
    int RunLineLabelStyleDialog(LabelStyleDialogFields& fields) override;

private:
    // Runs a dialog that shows sizes over the fields; on OK the fields become the dialog's.
    template <class Dialog, class Fields> int RunSizedDialog(Fields& fields);

    bool metricUnits_ = true;
    StyleSampleDeviceFactory styleSamples_;
};
