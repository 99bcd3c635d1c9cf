/*
 * Finds the attributes a line draws with, its own passed through the overrides, and fills in
 * temporary ones for the highlight.
 */
#include "graphics/line_primitive.h"

#include "graphics/attribute_overrides.h"
#include "graphics/highlight_style.h"

const CLineAttributes* CLinePrimitive::GetEffectiveLineAttributes(CAttributeOverrides* overrides) const
{
    return CAttributeOverrides::Effective(overrides, static_cast<const CLineAttributes*>(line_.get()));
}

void CLinePrimitive::ApplyHighlight(
    const CHighlightStyle& style, const CGraphicsDevice& device, CLineAttributes& line) const
{
    line.SetType(style.GetLineType());
    line.SetColorIndex(style.GetColorIndex());
    // Pixel mode, because HighlightWidth has already converted the own width to pixels.
    line.SetWidthMode(kWidthPixels);
    line.SetWidth(style.HighlightWidth(line_.get(), device, kHighlightLineWidthFactor));
}
