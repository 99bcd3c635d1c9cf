/*
 * Manages the pixels behind a window: a front image standing for the window and, when buffered, a
 * back image holding the picture to copy from. Drawing is bracketed by BeginDrawing, which opens
 * contexts on these images or on an external target, and EndDrawing, which closes them. Methods
 * that replace an image or the target, or copy the buffer out, end the drawing first, while those
 * that paint start it when needed. Changes to the window are reported through the repaint
 * callback, which may be unset.
 */
#include "graphics/window_surface.h"

#include "graphics/font_registry.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <new>

namespace {

constexpr double kFallbackDotsPerInch = 96;

double DisplayDotsPerInch()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // There may be no primary screen, and a resolution of zero would make every length vanish, so
    // both cases use the fallback.
    const double dpi = screen ? screen->logicalDotsPerInchX() : 0;
    return dpi > 0 ? dpi : kFallbackDotsPerInch;
}

QRect ToQRect(const DevicePixelRect& r)
{
    return ToQRect(Normalized(ToPixelRect(r)));
}

// A window's pictures are megabytes each, first touched all at once by their fill: in huge
// pages, where the system offers them, that first touch costs a fraction of what it does in
// ordinary pages. The memory stays the allocator's.
void PreferHugePages(QImage& image)
{
    constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;
    // Only whole huge pages inside the image are advised, so neighbouring memory is left alone. An
    // image from 3 MiB to 9 MiB has its start rounded up to 4 and its end down to 8; a small image
    // may contain no whole page and is skipped. The call is a hint, so its result is not checked.
    const auto begin = reinterpret_cast<std::uintptr_t>(image.bits());
    const std::uintptr_t end = begin + std::uintptr_t(image.sizeInBytes());
    const std::uintptr_t first = (begin + kHugePage - 1) / kHugePage * kHugePage;
    const std::uintptr_t last = end / kHugePage * kHugePage;
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

} // namespace

CWindowSurface::CWindowSurface(bool buffered)
    : buffered_(buffered)
{
    SetResolution(DisplayDotsPerInch() / kLengthUnitsPerInch);
}

CWindowSurface::~CWindowSurface()
{
    // Contexts paint into the images, so drawing ends while the images still exist.
    EndIfCurrent();
}

QImage CWindowSurface::MakeImage(int width, int height, ColorRef fill)
{
    // Sizes below 1 become 1, because an empty QImage is null and would be mistaken for an
    // allocation failure below.
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    if (image.isNull())
        throw std::bad_alloc();
    // The advice has to come before the fill, which is what first touches the pages.
    PreferHugePages(image);
    image.fill(ToQColor(fill));
    return image;
}

void CWindowSurface::SetSize(int width, int height, int backgroundColorIndex)
{
    EndIfCurrent();
    width_ = width;
    height_ = height;
    SetBackgroundColorIndex(backgroundColorIndex);
    const ColorRef background = ColorOf(backgroundColorIndex);
    front_ = MakeImage(width, height, background);
    if (buffered_) {
        back_ = MakeImage(width, height, background);
        SetDrawToBuffer(true);
    }
    sized_ = true;
    // Records that the surface shows nothing but this background colour; BeginDrawing and
    // GrowBuffer clear the flag.
    blank_ = true;
    blankColorIndex_ = backgroundColorIndex;
    Repaint(QRect(0, 0, width_, height_));
}

QColor CWindowSurface::BackgroundColor() const
{
    return ToQColor(ColorOf(GetBackgroundColorIndex()));
}

void CWindowSurface::GrowBuffer(int width, int height, bool keepPicture)
{
    blank_ = false;
    const ColorRef background = ColorOf(GetBackgroundColorIndex());
    const auto copyInto = [](QImage& target, const QImage& source) {
        QPainter p(&target);
        // Source mode copies pixels as they are instead of blending them with the background.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, source);
    };
    // The front image follows the requested size exactly, smaller or larger, and its old picture
    // is kept whatever keepPicture says.
    if (front_.isNull() || front_.width() != std::max(width, 1) || front_.height() != std::max(height, 1)) {
        EndIfCurrent();
        QImage window = MakeImage(width, height, background);
        if (!front_.isNull())
            copyInto(window, front_);
        front_ = std::move(window);
    }
    width_ = width;
    height_ = height;
    // The back image never shrinks here: 800 by 600 asked for 1000 by 500 becomes 1000 by 600.
    // Without keepPicture it starts as plain background.
    if (!back_.isNull() && (back_.width() < width || back_.height() < height)) {
        EndIfCurrent();
        QImage grown
            = MakeImage(std::max(back_.width(), width), std::max(back_.height(), height), background);
        if (keepPicture)
            copyInto(grown, back_);
        back_ = std::move(grown);
    }
    Repaint(QRect(0, 0, width_, height_));
}

void CWindowSurface::GetSize(int& width, int& height) const
{
    width = width_;
    height = height_;
}

void CWindowSurface::Repaint(const QRect& area)
{
    // An empty area, such as that of a zero-sized surface, is not reported.
    if (repaint_ && !area.isEmpty())
        repaint_(area);
}

void CWindowSurface::ClearRect(const DevicePixelRect* r)
{
    if (!IsCurrent())
        MakeCurrent();
    const DevicePixelRect area = r ? *r : WholeSurface();
    const GdiRect box = ToGdiRect(Normalized(ToPixelRect(area)));
    const ColorRef background = ColorOf(GetBackgroundColorIndex());
    // Both targets are filled; clearing only the window would let the next copy from the buffer
    // bring the old picture back.
    if (WindowContext())
        WindowContext()->FillRect(box, background);
    if (BufferContext())
        BufferContext()->FillRect(box, background);
    Repaint(ToQRect(area));
}

std::optional<DevicePixelRect> CWindowSurface::WorldToPixels(const FloatRect& r, bool clipToSurface) const
{
    FloatRect d = GetTransform().TransformRect(r);
    // The last pixel is at size minus one, and normalising keeps the edges in order for a zero
    // size.
    const FloatRect surface = FloatRect {0, 0, float(width_ - 1), float(height_ - 1)}.Normalised();
    // Rectangles that only touch the surface edge still count as visible.
    if (d.x1 < surface.x0 || d.x0 > surface.x1 || d.y1 < surface.y0 || d.y0 > surface.y1)
        return std::nullopt;
    // On a surface 100 pixels wide, x from -20 to 150 becomes 0 to 99. Cutting before rounding
    // also keeps far-off coordinates out of the integer conversion.
    if (clipToSurface)
        d = {std::max(d.x0, surface.x0), std::max(d.y0, surface.y0), std::min(d.x1, surface.x1),
            std::min(d.y1, surface.y1)};
    const PixelRect pixels {
        RoundToDevice(d.x0), RoundToDevice(d.y0), RoundToDevice(d.x1), RoundToDevice(d.y1)};
    return ToDevicePixelRect(Normalized(pixels));
}

void CWindowSurface::ClearWorldRect(const FloatRect* r)
{
    if (!r) {
        ClearRect(nullptr);
        return;
    }
    if (const auto pixels = WorldToPixels(*r, false))
        ClearRect(&*pixels);
}

void CWindowSurface::BlitToWindow(const DevicePixelRect* r)
{
    // With no buffer there is no picture to copy, so the area is cleared to the background
    // instead.
    if (back_.isNull()) {
        ClearRect(r);
        return;
    }
    const QRect area = ToQRect(r ? *r : WholeSurface());
    // While the buffer is being shown, copying is skipped and only a repaint is requested;
    // EndShowingBuffer catches up with a copy of the whole surface.
    if (showsBuffer_) {
        Repaint(area);
        return;
    }
    if (!IsCurrent())
        MakeCurrent();
    if (WindowContext())
        WindowContext()->CopyImage(area.topLeft(), back_, area);
    Repaint(area);
}

void CWindowSurface::BlitWorldRect(const FloatRect* r)
{
    if (!r) {
        BlitToWindow(nullptr);
        return;
    }
    if (const auto pixels = WorldToPixels(*r, true))
        BlitToWindow(&*pixels);
}

void CWindowSurface::BeginShowingBuffer()
{
    showsBuffer_ = !back_.isNull();
}

void CWindowSurface::EndShowingBuffer()
{
    if (!showsBuffer_)
        return;
    // The flag must fall first, or BlitToWindow would return before copying.
    showsBuffer_ = false;
    BlitToWindow(nullptr);
}

void CWindowSurface::CopyTo(const DevicePixelRect* r, CDeviceContext& target)
{
    // Ending the drawing closes the buffer's painter before its image is read.
    EndIfCurrent();
    const QRect area = ToQRect(r ? *r : WholeSurface());
    if (back_.isNull())
        target.FillRect(ToGdiRect(area), ColorOf(GetBackgroundColorIndex()));
    else
        target.CopyImage(area.topLeft(), back_, area);
}

void CWindowSurface::SetTargetDC(CDeviceContext* dc)
{
    // BeginDrawing is where the target is picked up, so the current drawing ends first; this also
    // restores the old target's saved state.
    EndIfCurrent();
    external_ = dc;
    if (!dc)
        ReleaseScreenFont();
}

int CWindowSurface::SetBufferTarget(int flag)
{
    const int previous = DrawsToBuffer() ? 1 : 0;
    // An unbuffered surface ignores the flag but still reports the previous state.
    if (buffered_)
        SetDrawToBuffer(flag != 0);
    return previous;
}

int CWindowSurface::SetScreenTarget(int flag)
{
    const int previous = DrawsToWindow() ? 1 : 0;
    SetDrawToWindow(flag != 0);
    return previous;
}

void CWindowSurface::Scroll(
    int destX, int destY, int width, int height, int sourceX, int sourceY, int clearRest)
{
    if (!IsCurrent())
        MakeCurrent();
    CDeviceContext* window = WindowContext();
    if (!window)
        return;
    const ColorRef background = ColorOf(GetBackgroundColorIndex());
    const GdiRect surface {0, 0, width_, height_};
    if (back_.isNull()) {
        window->FillRect(surface, background);
    } else {
        // The scrolled picture comes from the buffer, which itself stays unmoved, so the window's
        // own pixels are never read.
        window->CopyImage(QPoint(destX, destY), back_, QRect(sourceX, sourceY, width, height));
        if (clearRest) {
            // Fills everything except the copied rectangle: on a 100 by 80 surface with 100 by 60
            // pixels copied to (0, 20), only the top 20 rows are filled. The drawing's clip region
            // is then put back, or later output would stay out of the copied part.
            window->SelectClipRect(surface);
            window->ExcludeClipRect({destX, destY, destX + width, destY + height});
            window->FillRect(surface, background);
            ApplyClipRegion(ClipRegion());
        }
    }
    Repaint(QRect(0, 0, width_, height_));
}

void CWindowSurface::BeginDrawing()
{
    blank_ = false;
    // An external target takes precedence over the front image; it is saved and restored but not
    // owned here.
    CDeviceContext* window = external_;
    if (!window && !front_.isNull()) {
        ownWindowContext_ = std::make_unique<CPainterContext>(front_);
        window = ownWindowContext_.get();
    }
    if (window)
        savedWindowState_ = window->SaveDC();
    if (!back_.isNull()) {
        bufferContext_ = std::make_unique<CPainterContext>(back_);
        savedBufferState_ = bufferContext_->SaveDC();
        bufferContext_->SetBrushOrigin({0, 0});
    }
    SetWindowContext(window);
    SetBufferContext(bufferContext_.get());
    // Runs last because both contexts must be in place to be prepared.
    PrepareContexts();
}

void CWindowSurface::EndDrawing()
{
    // States are restored while the contexts still exist, before the owned ones are destroyed.
    if (CDeviceContext* window = WindowContext())
        window->RestoreDC(savedWindowState_);
    // Noted before the reset, which would lose the answer. An external target leaves the front
    // image unchanged, so no repaint is needed then.
    const bool drewOnFront = ownWindowContext_ != nullptr;
    ownWindowContext_.reset();
    if (bufferContext_)
        bufferContext_->RestoreDC(savedBufferState_);
    bufferContext_.reset();
    ReleaseContexts();
    if (drewOnFront)
        Repaint(QRect(0, 0, width_, height_));
}
