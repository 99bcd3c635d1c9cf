/*
 * Finds the concrete kind of a class item or label style by dynamic_cast and edits it through a
 * temporary record. The style fills the record, the matching IStyleDialogs method runs on it, and
 * the style takes it back only when that method returns 1. Items report through changed whether
 * taking the record altered them; label styles have no such report.
 */
#include "ui/itemstyle/style_edit.h"

#include "mapmodel/area_style.h"
#include "mapmodel/classification.h"
#include "mapmodel/label_style.h"
#include "mapmodel/line_style.h"
#include "mapmodel/picture_symbol_style.h"
#include "mapmodel/symbol_style.h"
#include "ui/itemstyle/style_dialogs.h"

namespace {

constexpr int kCancelled = 2;
constexpr int kConfirmed = 1;

// Runs the dialog on the filled record; after OK the style takes it back and says whether it
// changed.
template <class Fields, class Take>
int RunThenTake(
    IStyleDialogs& dialogs, int (IStyleDialogs::*run)(Fields&), Fields& fields, int& changed, Take take)
{
    // The call through the member pointer is still virtual, so whichever IStyleDialogs the caller
    // passed answers it. Any result but 1 counts as Cancel, and changed then keeps the 0 that
    // EditClassItem gave it.
    if ((dialogs.*run)(fields) != kConfirmed)
        return kCancelled;
    changed = take() ? 1 : 0;
    return kConfirmed;
}

int RunLabelDialog(IStyleDialogs& dialogs, const CLabelStyle& style, LabelStyleDialogFields& fields)
{
    if (dynamic_cast<const CAreaLabelStyle*>(&style))
        return dialogs.RunAreaLabelStyleDialog(fields);
    if (dynamic_cast<const CLineLabelStyle*>(&style))
        return dialogs.RunLineLabelStyleDialog(fields);
    if (dynamic_cast<const CPictureLabelStyle*>(&style))
        return dialogs.RunPictureLabelStyleDialog(fields);
    // A label style of none of the three kinds opens no dialog and ends like Cancel.
    return kCancelled;
}

} // namespace

int EditClassItem(IStyleDialogs& dialogs, CClassItem& item, const CClassification* classification,
    IFeatureLayer* layer, int& changed)
{
    // Cleared before any return, so Cancel or an item without a dialog leaves 0 and not the
    // caller's old value.
    changed = 0;
    if (auto* area = dynamic_cast<CAreaStyle*>(&item)) {
        AreaStyleDialogFields fields;
        area->FillDialogFields(fields, classification);
        // The lambda refers to the local record and so must run before this function returns;
        // RunThenTake calls it at once and does not keep it.
        return RunThenTake(dialogs, &IStyleDialogs::RunAreaStyleDialog, fields, changed,
            [&] { return area->TakeDialogFields(fields, classification); });
    }
    if (auto* line = dynamic_cast<CLineStyle*>(&item)) {
        LineStyleDialogFields fields;
        line->FillDialogFields(fields, classification);
        return RunThenTake(dialogs, &IStyleDialogs::RunLineStyleDialog, fields, changed,
            [&] { return line->TakeDialogFields(fields, classification); });
    }
    if (auto* picture = dynamic_cast<CPictureSymbolStyle*>(&item)) {
        PictureSymbolStyleDialogFields fields;
        picture->FillDialogFields(fields, classification, layer);
        return RunThenTake(dialogs, &IStyleDialogs::RunPictureSymbolStyleDialog, fields, changed,
            [&] { return picture->TakeDialogFields(fields, classification); });
    }
    auto* symbol = dynamic_cast<CSymbolStyle*>(&item);
    // This style takes the classification by reference, so a null one has to be turned away before
    // it is dereferenced below. The other three kinds are handed the pointer itself.
    if (!symbol || !classification)
        return kCancelled;
    SymbolStyleDialogFields fields;
    symbol->FillDialogFields(fields, *classification, layer);
    return RunThenTake(dialogs, &IStyleDialogs::RunSymbolStyleDialog, fields, changed,
        [&] { return symbol->TakeDialogFields(fields); });
}

int EditLabelStyle(IStyleDialogs& dialogs, CClassification& classification, int boundsFlag, double sizeFactor)
{
    const CLabelStyle* style = classification.GetLabelStyle();
    LabelStyleDialogFields fields;
    // When the record cannot be filled, no dialog opens and the result is the same 2 as for
    // Cancel.
    if (!style || !classification.FillLabelStyleFields(fields, boundsFlag, sizeFactor))
        return kCancelled;
    if (RunLabelDialog(dialogs, *style, fields) != kConfirmed)
        return kCancelled;
    classification.TakeLabelStyleFields(fields);
    return kConfirmed;
}
