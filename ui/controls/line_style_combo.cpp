/*
 * Fills the list with the line type numbers and draws each item as one horizontal line in its
 * type, through the sample surface.
 */
#include "ui/controls/line_style_combo.h"

#include "graphics/gdi_device.h"
#include "graphics/line_attributes.h"

CLineStyleCombo::CLineStyleCombo(QWidget* parent)
    : COwnerDrawCombo(parent)
{
}

void CLineStyleCombo::FillItems()
{
    FillNumbers(0, kItemCount - 1);
}

void CLineStyleCombo::DrawItemContent(QImage& image, const ComboItemDrawRequest& request) const
{
    const int lineType = ValueOfIndex(request.index);
    sample_.Draw(image, request.rect, [&](CGdiDevice& device) {
        device.SetLineAttributes(CLineAttributes(lineType, kSampleColor, 0, kWidthLength));
        // Fractions of the item: at 100 pixels wide the line runs from 5 to 95 at half height,
        // clear of the 2-pixel frame.
        const FloatPoint line[] = {{0.05f, 0.5f}, {0.95f, 0.5f}};
        device.DrawPolyline(line, true);
    });
}
