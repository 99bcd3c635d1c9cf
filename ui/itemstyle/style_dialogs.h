// The style dialogs run over their field records: the item style dialogs of the four item kinds
// and the three label style dialogs. Each runs modally over the active window and returns 1 for
// OK, the record then holding what the user left in the dialog, or 2 for Cancel, the record
// untouched. The classification page opens them through IStyleDialogs; tests answer it from a
// script.
#pragma once

#include "mapmodel/style_dialog_fields.h"

class IStyleDialogs {
public:
    virtual ~IStyleDialogs() = default;

    virtual int RunAreaStyleDialog(AreaStyleDialogFields& fields) = 0;
    virtual int RunLineStyleDialog(LineStyleDialogFields& fields) = 0;
    virtual int RunPictureSymbolStyleDialog(PictureSymbolStyleDialogFields& fields) = 0;
    virtual int RunSymbolStyleDialog(SymbolStyleDialogFields& fields) = 0;
    virtual int RunAreaLabelStyleDialog(LabelStyleDialogFields& fields) = 0;
    virtual int RunPictureLabelStyleDialog(LabelStyleDialogFields& fields) = 0;
    virtual int RunLineLabelStyleDialog(LabelStyleDialogFields& fields) = 0;
};

// The program's style dialogs: sizes are shown in the unit the program's option chooses.
class CStyleDialogs : public IStyleDialogs {
public:
    // Whether sizes are shown in metric units; metric until told.
    void SetMetricUnits(bool metric) { metricUnits_ = metric; }
    bool MetricUnits() const { return metricUnits_; }

    int RunAreaStyleDialog(AreaStyleDialogFields& fields) override;
    int RunLineStyleDialog(LineStyleDialogFields& fields) override;
    int RunPictureSymbolStyleDialog(PictureSymbolStyleDialogFields& fields) override;
    int RunSymbolStyleDialog(SymbolStyleDialogFields& fields) override;
    int RunAreaLabelStyleDialog(LabelStyleDialogFields& fields) override;
    int RunPictureLabelStyleDialog(LabelStyleDialogFields& fields) override;
    int RunLineLabelStyleDialog(LabelStyleDialogFields& fields) override;

private:
    bool metricUnits_ = true;
};
