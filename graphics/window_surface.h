// CWindowSurface: the GDI device of a window. Qt paints a widget only in its paint event, so the
// window here is a front image that the widget copies there (it asks through the repaint
// handler); a buffered surface also draws, at the same time or alone, into a back buffer that
// holds the complete last picture, so that repaints, partial updates and scrolling are copies
// instead of redraws. The back buffer only grows.
#pragma once

#include "graphics/gdi_device.h"
#include "platform/draw/painter_context.h"

#include <QColor>
#include <QImage>

#include <functional>
#include <memory>

class CWindowSurface : public CGdiDevice {
public:
    explicit CWindowSurface(bool buffered);
    ~CWindowSurface() override;

    // Called with the part of the front image that changed, for the widget to repaint.
    void SetRepaintHandler(std::function<void(const QRect&)> handler) { repaint_ = std::move(handler); }
    const QImage& FrontImage() const { return front_; }
    const QImage& BackBuffer() const { return back_; }
    // What the widget copies to the screen: the back buffer while it is shown, otherwise the
    // front image.
    const QImage& ShownImage() const { return showsBuffer_ ? back_ : front_; }
    bool IsBuffered() const { return buffered_; }
    bool IsSized() const { return sized_; }
    // Nothing was drawn since SetSize filled the pictures with the background colour, which is
    // still the surface's: clearing them again changes nothing, and showing them is a fill.
    bool IsBlank() const { return blank_ && blankColorIndex_ == GetBackgroundColorIndex(); }
    QColor BackgroundColor() const;

    // Sizes the window and, when buffered, creates the back buffer of that size filled with the
    // background colour and switches drawing to it on.
    void SetSize(int width, int height, int backgroundColorIndex);
    // A new window size; the back buffer grows (never shrinks), keeping its picture at the top
    // left when asked.
    void GrowBuffer(int width, int height, bool keepPicture);
    void GetSize(int& width, int& height) const;
    int BufferWidth() const { return back_.width(); }
    int BufferHeight() const { return back_.height(); }

    // Both reach the window and the back buffer whatever the draw flags; null clears everything.
    void ClearRect(const DevicePixelRect* r) override;
    void ClearWorldRect(const FloatRect* r) override;
    // Copies the back buffer to the same place of the window (null: the whole surface); without
    // a back buffer the rectangle is cleared instead.
    void BlitToWindow(const DevicePixelRect* r);
    void BlitWorldRect(const FloatRect* r);
    void CopyTo(const DevicePixelRect* r, CDeviceContext& target);
    // Draws into the given context instead of the front image from the next drawing on (null:
    // the front image again).
    void SetTargetDC(CDeviceContext* dc);
    int SetBufferTarget(int flag);
    int SetScreenTarget(int flag);
    // Shows the back buffer's rectangle at (sourceX, sourceY) at (destX, destY) of the window;
    // clearRest fills what it leaves uncovered with the background colour.
    void Scroll(int destX, int destY, int width, int height, int sourceX, int sourceY, int clearRest);

    // While a pass draws into the back buffer the window shows that buffer itself: a blit then
    // copies nothing and only asks for the repaint of its rectangle. The end gives the front
    // image the back buffer's picture. Only a buffered, sized surface shows its buffer.
    void BeginShowingBuffer();
    void EndShowingBuffer();
    bool ShowsBuffer() const { return showsBuffer_; }

    void BeginDrawing() override;
    void EndDrawing() override;

private:
    static QImage MakeImage(int width, int height, ColorRef fill);
    // The world rectangle in pixels; nothing when it misses the surface.
    std::optional<DevicePixelRect> WorldToPixels(const FloatRect& r, bool clipToSurface) const;
    DevicePixelRect WholeSurface() const { return {0, 0, width_ - 1, height_ - 1}; }
    void Repaint(const QRect& area);

    bool sized_ = false;
    bool buffered_;
    bool showsBuffer_ = false;
    bool blank_ = false;
    int blankColorIndex_ = 0;
    int width_ = 0;
    int height_ = 0;
    CDeviceContext* external_ = nullptr;
    QImage front_;
    QImage back_;
    int savedWindowState_ = 0;
    int savedBufferState_ = 0;
    std::unique_ptr<CPainterContext> ownWindowContext_;
    std::unique_ptr<CPainterContext> bufferContext_;
    std::function<void(const QRect&)> repaint_;
};
