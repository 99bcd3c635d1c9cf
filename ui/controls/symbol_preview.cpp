/*
 * Draws a sample text centred in a preview window, with its height converted from a map size to
 * world units. Looks are kept in the text attributes, while text and display mode belong to the
 * sample itself. Setters change one of these and end in RedrawIfDirty. A change of window size
 * comes back through SetUpWorld, which moves the sample to the new centre and recomputes its
 * height, because both depend on the surface.
 */
#include "ui/controls/symbol_preview.h"

#include "graphics/line_attributes.h"
#include "graphics/window_surface.h"
#include "mapmodel/label_text.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/resource_text.h"

namespace {

// Text smaller than this (pixels) is not drawn.
constexpr double kSmallestVisiblePixels = 2.0;
constexpr int kDottedLine = 2;

} // namespace

CSymbolPreview::CSymbolPreview(QWidget* parent)
    : CPreviewWindow(parent)
    , sample_(std::make_unique<CLabelText>("", FloatPoint {}))
    , attributes_(MakeRef<CTextAttributes>())
{
    // By now the members exist and the call reaches this class's SetUpWorld. It must come before
    // ApplySize, which divides by the surface height and needs the world rectangle.
    EnsureSurfaceSize();
    attributes_->SetFaceName(LoadResourceString(kMsgPreviewFace));
    attributes_->SetWeight(400);
    attributes_->SetItalic(0);
    attributes_->SetAngle(0);
    ApplySize();
    sample_->SetText(LoadResourceString(kMsgPreviewText));
    sample_->SetTextAttributes(attributes_);
}

CSymbolPreview::~CSymbolPreview() = default;

void CSymbolPreview::SetUpWorld()
{
    world_ = SetUpSymbolPreviewWorld(Surface(), SurfaceWidth(), SurfaceHeight());
    if (!sample_)
        return;
    const FloatPoint old = sample_->GetAnchor();
    // The sample is moved by the difference between new and old centre, so its anchor lands on the
    // centre whatever its earlier place.
    sample_->Translate(world_.centre.x - old.x, world_.centre.y - old.y);
    ApplySize();
}

// Converts the size to pixels and then to world units, so that the text keeps its pixel size in
// any window. On a surface 121 pixels high with a world 10000 units high, 12.1 pixels become 10000
// * 12.1 / 121 = 1000 units. Below the visible limit just the drawing is switched off and the last
// height stays in the attributes.
void CSymbolPreview::ApplySize()
{
    const double pixels = SymbolSizeInPixels(Surface(), scale_, size_);
    if (pixels >= kSmallestVisiblePixels) {
        drawText_ = 1;
        attributes_->SetHeight(float((world_.world.y1 - world_.world.y0) * pixels / SurfaceHeight()));
    } else {
        drawText_ = 0;
    }
}

void CSymbolPreview::DrawAnchorLines()
{
    CWindowSurface& surface = Surface();
    surface.SetLineAttributes(CLineAttributes(kDottedLine, kPreviewInkColor, 1, kWidthPixels));
    const FloatRect& w = world_.world;
    const FloatPoint across[] = {{w.x0, world_.centre.y}, {w.x1, world_.centre.y}};
    const FloatPoint down[] = {{world_.centre.x, w.y1}, {world_.centre.x, w.y0}};
    surface.DrawPolyline(across, true);
    surface.DrawPolyline(down, true);
}

void CSymbolPreview::DrawSample()
{
    // The lines go first so that the text lies over them.
    if (anchorLines_)
        DrawAnchorLines();
    if (drawText_)
        sample_->Draw(Surface(), true);
}

void CSymbolPreview::SetSize(double size)
{
    size_ = size;
    ApplySize();
    RedrawIfDirty();
}

void CSymbolPreview::SetScale(double scale)
{
    scale_ = scale;
    // The height depends on scale times size, so the unchanged size is applied again; this also
    // decides anew whether the text is visible.
    SetSize(size_);
}

void CSymbolPreview::SetFontFace(const std::string& face)
{
    attributes_->SetFaceName(face);
    RedrawIfDirty();
}

void CSymbolPreview::SetFontWeight(int weight)
{
    attributes_->SetWeight(weight);
    RedrawIfDirty();
}

void CSymbolPreview::SetItalic(int italic)
{
    attributes_->SetItalic(italic);
    RedrawIfDirty();
}

void CSymbolPreview::SetTextColor(int colorIndex)
{
    attributes_->SetColorIndex(colorIndex);
    RedrawIfDirty();
}

void CSymbolPreview::SetBackgroundColor(int colorIndex)
{
    attributes_->SetBackgroundColorIndex(colorIndex);
    RedrawIfDirty();
}

void CSymbolPreview::SetBackgroundMode(int mode)
{
    // The mode is a property of the sample, unlike the background colour, which is set in the
    // attributes.
    sample_->SetDisplayMode(mode);
    RedrawIfDirty();
}

void CSymbolPreview::SetText(const std::string& text)
{
    sample_->SetText(text);
    RedrawIfDirty();
}

void CSymbolPreview::SetAngle(double degrees)
{
    attributes_->SetAngle(float(degrees));
    RedrawIfDirty();
}

void CSymbolPreview::SetShowAnchorLines(int flag)
{
    anchorLines_ = flag;
    RedrawIfDirty();
}

void CSymbolPreview::SetHorizontalAlignment(int alignment)
{
    // Alignment leaves the anchor at the centre, so the anchor lines stay where they are.
    attributes_->SetHorizontalAlignment(alignment);
    RedrawIfDirty();
}

void CSymbolPreview::SetVerticalAlignment(int alignment)
{
    attributes_->SetVerticalAlignment(alignment);
    RedrawIfDirty();
}
