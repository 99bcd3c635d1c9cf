/*
 * Passes a decoded auxiliary colour or transparency on to the fill and the text attributes alike,
 * so that the two agree.
 */
#include "graphics/cgm/cgm_control_attributes.h"

#include "graphics/cgm/cgm_elements.h"
#include "graphics/cgm/cgm_reader.h"

void ApplyControlToFillAndText(const CgmReaderState& state, int id, CurrentAttributes<CFillAttributes>& fill,
    CurrentAttributes<CTextAttributes>& text)
{
    if (id == kCgmAuxiliaryColor && state.colorSelectionMode == 0) {
        // In indexed mode the index is taken from the red component alone.
        const int index = int(state.auxiliaryColor.red);
        fill.Edit().SetBackgroundColorIndex(index);
        text.Edit().SetBackgroundColorIndex(index);
    } else if (id == kCgmTransparency) {
        const int opaque = state.transparency == 1 ? 0 : 1;
        fill.Edit().SetOpaque(opaque);
        text.Edit().SetOpaque(opaque);
    }
}
