/*
 * Keeps one zigzag polyline and one set of line attributes that both the window and the polyline
 * refer to. The setters change the attributes and ask for a redraw; DrawSample then draws the
 * polyline with them.
 */
#include "ui/controls/line_preview_window.h"

#include "graphics/polyline_primitive.h"
#include "graphics/window_surface.h"

namespace {

constexpr FloatPoint kZigzag[] = {{10, 10}, {30, 70}, {70, 30}, {90, 90}};

} // namespace

CLinePreviewWindow::CLinePreviewWindow(QWidget* parent)
    : CPreviewWindow(parent)
    , line_(MakeRef<CEdgeAttributes>())
    , polyline_(std::make_unique<CPolylinePrimitive>(kZigzag))
{
    line_->SetColorIndex(kPreviewInkColor);
    line_->SetWidthMode(kWidthPixels);
    // Both references name the same object, so the setters need not touch the polyline.
    polyline_->SetLineAttributes(RefPtr<CLineAttributes>(line_));
    // Comes last, when the line is ready: virtual calls made from here reach this class's
    // overrides, which calls from the base constructor would not.
    EnsureSurfaceSize();
}

CLinePreviewWindow::~CLinePreviewWindow() = default;

void CLinePreviewWindow::SetUpWorld()
{
    SetUpHundredWorld(Surface(), SurfaceWidth(), SurfaceHeight());
}

void CLinePreviewWindow::DrawSample()
{
    polyline_->Draw(Surface(), true);
}

void CLinePreviewWindow::SetLineColor(int colorIndex)
{
    line_->SetColorIndex(colorIndex);
    RedrawIfDirty();
}

void CLinePreviewWindow::SetLineWidth(int width)
{
    // The width counts in pixels because the constructor sets the width mode, which no setter
    // changes.
    line_->SetWidth(ClampPreviewPenWidth(width));
    RedrawIfDirty();
}

void CLinePreviewWindow::SetLineType(int lineType)
{
    line_->SetType(lineType);
    RedrawIfDirty();
}
