/*
 * Runs each style dialog modally on the caller's record and replaces that record with the dialog's
 * own after OK. Every method goes through RunFieldsDialog and names only its dialog class and,
 * where the dialog shows sizes, the unit flag. Callers see the outcome only as 1 or 2.
 */
#include "ui/itemstyle/style_dialogs.h"

#include "ui/itemstyle/area_style_dialog.h"
#include "ui/itemstyle/label_style_dialog.h"
#include "ui/itemstyle/line_style_dialog.h"
#include "ui/itemstyle/picture_symbol_style_dialog.h"
#include "ui/itemstyle/symbol_style_dialog.h"

#include <QApplication>

namespace {

constexpr int kCancelled = 2;
constexpr int kConfirmed = 1;

// Runs a dialog over the fields (and the options it is made with); on OK the fields become the
// dialog's.
template <class Dialog, class Fields, class... Options>
int RunFieldsDialog(Fields& fields, Options... options)
{
    // The options are passed between the record and the parent, so a dialog class used here must
    // order its constructor parameters that way. Without an active window the parent is null.
    Dialog dialog(fields, options..., QApplication::activeWindow());
    // Escape or the window's close button ends a QDialog as rejected by default, so both count as
    // Cancel.
    if (dialog.exec() != QDialog::Accepted)
        return kCancelled;
    fields = dialog.Fields();
    return kConfirmed;
}

} // namespace

int CStyleDialogs::RunAreaStyleDialog(AreaStyleDialogFields& fields)
{
    return RunFieldsDialog<CAreaStyleDialog>(fields);
}

int CStyleDialogs::RunLineStyleDialog(LineStyleDialogFields& fields)
{
    return RunFieldsDialog<CLineStyleDialog>(fields);
}

int CStyleDialogs::RunPictureSymbolStyleDialog(PictureSymbolStyleDialogFields& fields)
{
    return RunFieldsDialog<CPictureSymbolStyleDialog>(fields, metricUnits_);
}

int CStyleDialogs::RunSymbolStyleDialog(SymbolStyleDialogFields& fields)
{
    return RunFieldsDialog<CSymbolStyleDialog>(fields, metricUnits_);
}

int CStyleDialogs::RunAreaLabelStyleDialog(LabelStyleDialogFields& fields)
{
    return RunFieldsDialog<CAreaLabelStyleDialog>(fields, metricUnits_);
}

int CStyleDialogs::RunPictureLabelStyleDialog(LabelStyleDialogFields& fields)
{
    return RunFieldsDialog<CPictureLabelStyleDialog>(fields, metricUnits_);
}

int CStyleDialogs::RunLineLabelStyleDialog(LabelStyleDialogFields& fields)
{
    return RunFieldsDialog<CLineLabelStyleDialog>(fields, metricUnits_);
}
