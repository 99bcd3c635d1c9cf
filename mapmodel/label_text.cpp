/*
 * Draws the text through the base class or, in halo mode on a GDI device, as four copies in the
 * background colour shifted by a few pixels, with the text itself on top. The copies borrow the
 * attributes' own colour index, which is put back before the last pass.
 */
#include "mapmodel/label_text.h"

#include "graphics/gdi_device.h"
#include "graphics/text_attributes.h"

#include <algorithm>

namespace {

// Added to the anchor's device coordinates before they are cut to whole pixels.
constexpr float kHaloPixelOffset = 0.5f;

} // namespace

void CLabelText::SetDisplayMode(int mode)
{
    displayMode_ = mode;
    if (mode != kHalo)
        if (CTextAttributes* attributes = GetTextAttributes())
            attributes->SetOpaque(mode);
}

int CLabelText::GetHaloOffset(const CGraphicsDevice& device)
{
    // Whole-number division: a width unit of 250 pixels gives 2, and anything below 200 gives 1.
    return std::max(1, device.WidthUnitInPixels() / 100);
}

void CLabelText::Draw(CGraphicsDevice& device, bool clip)
{
    auto* gdi = dynamic_cast<CGdiDevice*>(&device);
    CTextAttributes* attributes = GetTextAttributes();
    const std::string* text = GetText();
    // The halo needs pixel text output; other devices and modes draw the plain text.
    if (displayMode_ != kHalo || !gdi || !attributes || !text) {
        CTextStringPrimitive::Draw(device, clip);
        return;
    }
    FloatPoint at = device.WorldToDevice(GetAnchor());
    DevicePoint p {static_cast<int>(at.x + kHaloPixelOffset), static_cast<int>(at.y + kHaloPixelOffset)};
    int d = GetHaloOffset(device);
    int color = attributes->GetColorIndex();
    // With an opaque box each copy would paint over the ones before it.
    attributes->SetOpaque(0);
    attributes->SetColorIndex(attributes->GetBackgroundColorIndex());
    gdi->SetTextAttributes(*attributes);
    for (DevicePoint offset :
        {DevicePoint {d, 0}, DevicePoint {-d, 0}, DevicePoint {0, d}, DevicePoint {0, -d}})
        gdi->DrawDeviceText(*text, {p.x + offset.x, p.y + offset.y});
    // The real colour goes last so that the text covers the inner parts of the four copies.
    attributes->SetColorIndex(color);
    gdi->SetTextAttributes(*attributes);
    gdi->DrawDeviceText(*text, p);
}
