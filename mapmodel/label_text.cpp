#include "mapmodel/label_text.h"

#include "graphics/graphics_device.h"
#include "graphics/text_attributes.h"

#include <algorithm>

void CLabelText::SetDisplayMode(int mode)
{
    displayMode_ = mode;
    if (mode != kHalo)
        if (CTextAttributes* attributes = GetTextAttributes())
            attributes->SetOpaque(mode);
}

int CLabelText::GetHaloOffset(const CGraphicsDevice& device)
{
    return std::max(1, device.WidthUnitInPixels() / 100);
}

void CLabelText::Draw(CGraphicsDevice& device, bool clip)
{
    // The halo needs the pixel text output of window and printer devices; every other device,
    // and every other mode, draws the plain text.
    CTextStringPrimitive::Draw(device, clip);
}
