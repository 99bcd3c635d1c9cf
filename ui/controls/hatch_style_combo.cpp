/*
 * Fills the list with the hatch numbers and draws each item as a hatched rectangle. The base draws
 * the frame and then calls DrawItemContent, which hands the drawing to the sample surface as a
 * callback.
 */
#include "ui/controls/hatch_style_combo.h"

#include "graphics/color_table.h"
#include "graphics/edge_attributes.h"
#include "graphics/fill_attributes.h"
#include "graphics/gdi_device.h"

CHatchStyleCombo::CHatchStyleCombo(QWidget* parent)
    : COwnerDrawCombo(parent)
{
}

int CHatchStyleCombo::FillItems()
{
    FillNumbers(1, kItemCount);
    return 1;
}

void CHatchStyleCombo::DrawItemContent(QImage& image, const ComboItemDrawRequest& request) const
{
    const QRect& item = request.rect;
    // The box of a selected item stays inside the 2-pixel highlight frame; otherwise the frame has
    // the window colour and may be covered. A 100 x 18 item gives 96 x 14 selected and 97 x 17
    // unselected.
    const QRect box = request.selected ? item.adjusted(2, 2, -2, -2) : item.adjusted(1, 0, -2, -1);
    const QColor ink = WindowTextColor();
    const int hatch = ValueOfIndex(request.index);
    sample_.Draw(image, box, [&](CGdiDevice& device) {
        // The window text colour as the nearest colour the library can draw with.
        const int color = device.GetColorTable().FindNearest(
            {uint8_t(ink.red()), uint8_t(ink.green()), uint8_t(ink.blue())}, 0);
        device.SetFillAttributes(CFillAttributes(kInteriorHatch, color, hatch, 0, 0, 0));
        device.SetEdgeAttributes(CEdgeAttributes(0, color, 0, kWidthPixels, 1));
        device.DrawRectangle({0, 0, 1, 1}, true);
    });
}
