/*
 * Points a lazily made, reusable window surface at an item's image for the length of one callback.
 * Draw sets clip, mapping and target in turn, runs the callback and then detaches the surface
 * again.
 */
#include "ui/controls/item_sample_surface.h"

#include "graphics/window_surface.h"
#include "platform/draw/painter_context.h"

namespace {

const FloatRect kSampleWorld {0, 0, 1, 1};

// The library's rectangles take the right and bottom edges outside.
DevicePixelRect OuterEdges(const QRect& r)
{
    // QRect::right() is left + width - 1, so a rectangle 100 wide from 0 has right() 99 and gives
    // 100 here.
    return {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

} // namespace

CItemSampleSurface::CItemSampleSurface() = default;

CItemSampleSurface::~CItemSampleSurface() = default;

void CItemSampleSurface::Draw(
    QImage& image, const QRect& deviceRect, const std::function<void(CGdiDevice&)>& draw)
{
    // Only the clip is cut to the image; the mapping keeps the full deviceRect, so a sample
    // reaching outside is cropped, not squeezed.
    const QRect visible = deviceRect & image.rect();
    if (visible.isEmpty())
        return;
    if (!surface_) {
        surface_ = std::make_unique<CWindowSurface>(false);
        surface_->SetWorldRect(kSampleWorld, true);
    }
    CPainterContext dc(image);
    const DevicePixelRect clip = OuterEdges(visible);
    surface_->SetClipRegion(&clip);
    surface_->SetDeviceRectInt(OuterEdges(deviceRect));
    surface_->SetTargetDC(&dc);
    draw(*surface_);
    // The context is local and the surface outlives it, so the target must be cleared before
    // returning.
    surface_->SetTargetDC(nullptr);
    surface_->SetClipRegion(nullptr);
}
