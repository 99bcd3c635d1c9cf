/*
 * Shows one symbol in the middle of the preview, with colours that can be overridden and a size
 * converted from pixels to world units. SetSample makes the sample and a fresh set of overrides
 * that both sides refer to, and the colour setters change that set. SetUpWorld must run before a
 * sample is placed or sized, because both use the world it stores.
 */
#include "ui/controls/picture_symbol_preview.h"

#include "graphics/window_surface.h"
#include "mapmodel/labelled_symbol_instance.h"

namespace {

// The scale of a new sample until its size is set.
constexpr float kInitialSampleScale = 5000.0f;
// Smaller symbols (pixels) are not rescaled.
constexpr double kSmallestVisiblePixels = 1.0;

} // namespace

CPictureSymbolPreview::CPictureSymbolPreview(QWidget* parent)
    : CPreviewWindow(parent)
{
    EnsureSurfaceSize();
}

CPictureSymbolPreview::~CPictureSymbolPreview() = default;

void CPictureSymbolPreview::SetUpWorld()
{
    world_ = SetUpSymbolPreviewWorld(Surface(), SurfaceWidth(), SurfaceHeight());
    // The constructor can get here before there is a sample.
    if (sample_) {
        // The world moved with the size: the sample stays in the middle at its size.
        FloatPoint old;
        sample_->GetPosition(old);
        sample_->Translate(world_.centre.x - old.x, world_.centre.y - old.y);
        // The scale depends on the surface height, so the stored size is converted again; 0 means
        // that no size has been accepted yet.
        if (sampleSize_ > 0)
            ApplySampleSize(sampleSize_);
    }
}

void CPictureSymbolPreview::DrawSample()
{
    if (sample_)
        sample_->Draw(Surface(), true);
}

void CPictureSymbolPreview::SetSample(CSymbolDefinition* symbol)
{
    // Colours and size belong to one sample and do not carry over, so set them after this call;
    // without a sample the colour setters change nothing.
    sample_.reset();
    overrides_.reset();
    sampleSize_ = 0;
    if (symbol) {
        sample_ = std::make_unique<CLabelledSymbolInstance>(symbol, world_.centre, kInitialSampleScale, "");
        overrides_ = MakeRef<CAttributeOverrides>();
        sample_->SetOverrides(overrides_);
    }
    RedrawIfDirty();
}

void CPictureSymbolPreview::SetLineColor(int colorIndex)
{
    if (overrides_)
        overrides_->GetLineOverride().SetColorIndex(colorIndex);
    RedrawIfDirty();
}

void CPictureSymbolPreview::SetEdgeColor(int colorIndex)
{
    if (overrides_)
        overrides_->GetEdgeOverride().SetColorIndex(colorIndex);
    RedrawIfDirty();
}

void CPictureSymbolPreview::SetFillColor(int colorIndex)
{
    if (overrides_)
        overrides_->GetFillOverride().SetColorIndex(colorIndex);
    RedrawIfDirty();
}

void CPictureSymbolPreview::SetTextColor(int colorIndex)
{
    if (overrides_)
        overrides_->GetTextOverride().SetColorIndex(colorIndex);
    RedrawIfDirty();
}

void CPictureSymbolPreview::SetUseOwnColors(int flag)
{
    if (overrides_)
        overrides_->SetUseOwnAttributes(flag);
    RedrawIfDirty();
}

bool CPictureSymbolPreview::ApplySampleSize(float size)
{
    // Uses sample_ further down without a check, so callers must make sure that there is one.
    const double pixels = SymbolSizeInPixels(Surface(), scale_, size);
    // Written as a negation so that a result that is not a number is refused too. A refused size
    // leaves the previous scale and sampleSize_ in place.
    if (!(pixels > kSmallestVisiblePixels))
        return false;
    // Pixels become world units by the height: 32 pixels on a surface 200 high with a world 100
    // high give 16.
    const auto scale = float(pixels / SurfaceHeight() * (world_.world.y1 - world_.world.y0));
    sample_->SetScale(scale, scale);
    sampleSize_ = size;
    return true;
}

void CPictureSymbolPreview::SetSampleScale(float size)
{
    if (sample_ && ApplySampleSize(size))
        RedrawIfDirty();
}
