/*
 * Keeps a sample's picture in a buffered surface and copies it to the widget when Qt paints. A
 * derived preview changes its sample and calls RedrawIfDirty, which either draws at once or marks
 * the picture stale for the next paintEvent. Redraw first brings the surface to the window's size,
 * which may run the derived SetUpWorld, and then has DrawSample fill the back buffer before the
 * blit.
 */
#include "ui/controls/preview_window.h"

#include "graphics/window_surface.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>

#include <algorithm>

namespace {

constexpr QSize kPreferredSize {120, 120};
constexpr FloatRect kHundredWorld {0, 0, 100, 100};

} // namespace

int ClampPreviewPenWidth(int width)
{
    return std::clamp(width, 0, kMaxPreviewPenWidth);
}

void SetUpHundredWorld(CWindowSurface& surface, int width, int height)
{
    surface.SetWorldRect(kHundredWorld, true);
    surface.SetDeviceRectInt({0, 0, width, height});
}

CPreviewWindow::CPreviewWindow(QWidget* parent)
    : QWidget(parent)
    , surface_(std::make_unique<CWindowSurface>(true))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // While paintEvent itself redraws, the surface's repaint requests are dropped; passing them to
    // update would schedule another paint from inside the paint.
    surface_->SetRepaintHandler([this](const QRect& area) {
        if (!painting_)
            update(area);
    });
    width_ = width() + 1;
    height_ = height() + 1;
    surface_->SetSize(width_, height_, kBackgroundColor);
}

CPreviewWindow::~CPreviewWindow()
{
    // The handler captures this, so it is removed before the surface and the widget base are torn
    // down.
    surface_->SetRepaintHandler({});
}

QSize CPreviewWindow::sizeHint() const
{
    return kPreferredSize;
}

int CPreviewWindow::SetDirty(int flag)
{
    return std::exchange(dirty_, flag);
}

int CPreviewWindow::RedrawIfDirty()
{
    if (dirty_)
        Redraw();
    else
        stale_ = true;
    return dirty_;
}

void CPreviewWindow::ClearSurface()
{
    surface_->ClearRect(nullptr);
    surface_->EndIfCurrent();
}

void CPreviewWindow::EnsureSurfaceSize()
{
    const int w = width() + 1;
    const int h = height() + 1;
    // The constructor sizes the surface but cannot reach the derived SetUpWorld, so worldSet_
    // forces that call the first time even when the size is unchanged.
    if (worldSet_ && w == width_ && h == height_)
        return;
    if (w != width_ || h != height_) {
        width_ = w;
        height_ = h;
        surface_->SetSize(width_, height_, kBackgroundColor);
    }
    worldSet_ = true;
    SetUpWorld();
}

void CPreviewWindow::Redraw()
{
    stale_ = false;
    EnsureSurfaceSize();
    CWindowSurface& surface = *surface_;
    surface.ClearRect(nullptr);
    surface.SetScreenTarget(0);
    DrawSample();
    surface.BlitToWindow(nullptr);
    surface.SetScreenTarget(1);
    surface.EndIfCurrent();
}

const QImage& CPreviewWindow::Picture() const
{
    surface_->EndIfCurrent();
    return surface_->FrontImage();
}

void CPreviewWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Redraw();
}

void CPreviewWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Redraw();
}

void CPreviewWindow::paintEvent(QPaintEvent* event)
{
    // A paint shows the sample as the setters left it, whatever the switch.
    if (stale_) {
        const QScopedValueRollback<bool> inPaint(painting_, true);
        Redraw();
    }
    QPainter painter(this);
    painter.drawImage(event->rect(), Picture(), event->rect());
}
