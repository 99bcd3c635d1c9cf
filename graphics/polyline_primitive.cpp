/*
 * Draws and hit-tests an open line. Both drawing paths settle the device's line attributes before
 * sending the points, and plain drawing is the override path with no overrides.
 */
#include "graphics/polyline_primitive.h"

#include "graphics/attribute_overrides.h"
#include "graphics/graphics_device.h"
#include "graphics/highlight_style.h"
#include "graphics/pick_region.h"

void CPolylinePrimitive::Draw(CGraphicsDevice& device, bool clip)
{
    DrawWithOverrides(device, nullptr, clip);
}

void CPolylinePrimitive::DrawWithOverrides(CGraphicsDevice& device, CAttributeOverrides* overrides, bool clip)
{
    // Returning first leaves the device's attributes untouched when there is nothing to draw.
    if (points_.empty())
        return;
    // A null result leaves the device's current line attributes in force.
    if (const CLineAttributes* line = GetEffectiveLineAttributes(overrides))
        device.SetLineAttributes(*line);
    device.DrawPolyline(points_, clip);
}

void CPolylinePrimitive::DrawHighlighted(const CHighlightStyle& style, CGraphicsDevice& device, bool clip)
{
    if (points_.empty())
        return;
    CLineAttributes line;
    // The highlight goes into a local record, which must be filled before it is set on the device.
    ApplyHighlight(style, device, line);
    device.SetLineAttributes(line);
    device.DrawPolyline(points_, clip);
}

bool CPolylinePrimitive::HitTest(const CPickRegion& region) const
{
    return !points_.empty() && region.TestPolyline(points_);
}

bool CPolylinePrimitive::HitTestTransformed(
    const CPickRegion& region, float sx, float sy, float dx, float dy) const
{
    return !points_.empty() && region.TestPolyline(MapToScratch(points_, sx, sy, dx, dy));
}

std::unique_ptr<CGraphicObject> CPolylinePrimitive::Clone() const
{
    return std::make_unique<CPolylinePrimitive>(*this);
}
