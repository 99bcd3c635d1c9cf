// The program's settings dialogs of a map window's layers: the layer property sheet, whose
// classification page draws its classes on the sample device and opens the style dialogs,
// which show sizes in the unit of the program's option.
#pragma once

#include "ui/controls/style_sample_control.h"
#include "ui/itemstyle/style_dialogs.h"
#include "ui/layerprops/layer_sheets.h"

class CSettingsDialogs : public ILayerSheets {
public:
    // Whether sizes are shown in metric units (the program's option); metric until told.
    void SetMetricUnits(bool metric) { styleDialogs_.SetMetricUnits(metric); }
    bool MetricUnits() const { return styleDialogs_.MetricUnits(); }
    // The device on which the classification page draws its classes; without one its rows
    // show their frames only.
    void SetStyleSampleDevices(StyleSampleDeviceFactory factory) { styleSamples_ = std::move(factory); }

    int RunLayerPropertySheet(CMapLayer& layer, bool newLayer, int& verdict) override;

private:
    CStyleDialogs styleDialogs_;
    StyleSampleDeviceFactory styleSamples_;
};
