/*
 * Shows a sample square drawn with one edge and one fill attribute object. Each setter changes one
 * attribute and calls RedrawIfDirty; DrawSample then draws the polygon in the world set by
 * SetUpWorld.
 */
#include "ui/controls/area_style_preview.h"

#include "graphics/polygon_primitive.h"
#include "graphics/window_surface.h"

namespace {

// Four corners around (50,50) with sides of 60 units; the fifth point repeats the first to close
// the outline.
constexpr FloatPoint kSquare[] = {{20, 20}, {20, 80}, {80, 80}, {80, 20}, {20, 20}};

} // namespace

CAreaStylePreview::CAreaStylePreview(QWidget* parent)
    : CPreviewWindow(parent)
    , edge_(MakeRef<CEdgeAttributes>())
    , fill_(MakeRef<CFillAttributes>())
    , polygon_(std::make_unique<CPolygonPrimitive>(kSquare))
{
    edge_->SetColorIndex(kPreviewInkColor);
    edge_->SetWidthMode(kWidthPixels);
    fill_->SetHitTestFill(0);
    // The setters change edge_ and fill_ without touching polygon_, so they rely on the polygon
    // using these same objects.
    polygon_->SetEdgeAttributes(edge_);
    polygon_->SetFillAttributes(fill_);
    EnsureSurfaceSize();
}

// Defined here, where CPolygonPrimitive is a complete type, as the unique_ptr needs to delete it.
CAreaStylePreview::~CAreaStylePreview() = default;

void CAreaStylePreview::SetUpWorld()
{
    SetUpHundredWorld(Surface(), SurfaceWidth(), SurfaceHeight());
}

void CAreaStylePreview::DrawSample()
{
    polygon_->Draw(Surface(), true);
}

void CAreaStylePreview::SetEdgeVisible(int visible)
{
    edge_->SetVisible(visible);
    RedrawIfDirty();
}

void CAreaStylePreview::SetEdgeColor(int colorIndex)
{
    edge_->SetColorIndex(colorIndex);
    RedrawIfDirty();
}

void CAreaStylePreview::SetEdgeWidth(int width)
{
    // Limited before it is stored, so GetEdgeAttributes also gives the limited width.
    edge_->SetWidth(ClampPreviewPenWidth(width));
    RedrawIfDirty();
}

void CAreaStylePreview::SetEdgeType(int lineType)
{
    edge_->SetType(lineType);
    RedrawIfDirty();
}

void CAreaStylePreview::SetInteriorStyle(int style)
{
    fill_->SetInteriorStyle(style);
    RedrawIfDirty();
}

void CAreaStylePreview::SetFillColor(int colorIndex)
{
    fill_->SetColorIndex(colorIndex);
    RedrawIfDirty();
}

void CAreaStylePreview::SetHatchIndex(int hatch)
{
    fill_->SetHatchIndex(hatch);
    RedrawIfDirty();
}

void CAreaStylePreview::SetBackgroundColor(int colorIndex)
{
    fill_->SetBackgroundColorIndex(colorIndex);
    RedrawIfDirty();
}

void CAreaStylePreview::SetBackgroundOpaque(int opaque)
{
    fill_->SetOpaque(opaque);
    RedrawIfDirty();
}
