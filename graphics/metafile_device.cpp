/*
 * Runs a recording from Open to Close: Open sets up the context, its coordinate space and the
 * optional image and SVG mirrors, BeginDrawing and EndDrawing bracket the drawing, and Close turns
 * the records into bytes. Drawing goes to context_, which passes it on to the mirrors held in
 * forms_, so those must outlive the context's last call. A file name only creates an empty file at
 * first; the content is written by Close.
 */
#include "graphics/metafile_device.h"

#include "platform/draw/painter_context.h"

#include <QBuffer>
#include <QSvgGenerator>

#include <fstream>

namespace {

constexpr int kAnisotropic = 8;

QRect ToQRectInclusive(const DevicePixelRect& r)
{
    // Both corners count as inside, so (0, 0) to (99, 49) gives an area of 100 by 50.
    return QRect(QPoint(r.x0, r.y0), QPoint(r.x1, r.y1)).normalized();
}

} // namespace

// The image and the SVG that take the same drawing as the metafile.
struct CMetafileDevice::ClipboardForms {
    QImage image;
    QByteArray svg;
    QBuffer svgBuffer {&svg};
    QSvgGenerator generator;
    // Declared last, so destroyed first: the painters end before the image and generator they draw
    // on go away.
    std::unique_ptr<CPainterContext> imageContext;
    std::unique_ptr<CPainterContext> svgContext;

    explicit ClipboardForms(const QRect& area)
        : image(area.size(), QImage::Format_RGB32)
    {
        image.fill(Qt::white);
        generator.setOutputDevice(&svgBuffer);
        generator.setSize(area.size());
        generator.setViewBox(QRect(QPoint(0, 0), area.size()));
        imageContext = std::make_unique<CPainterContext>(image);
        svgContext = std::make_unique<CPainterContext>(generator);
    }
    // Ends both painters, so that the image and the SVG are complete.
    void Finish()
    {
        imageContext.reset();
        svgContext.reset();
    }
};

CMetafileDevice::CMetafileDevice() = default;

CMetafileDevice::~CMetafileDevice()
{
    EndIfCurrent();
}

int CMetafileDevice::Open(const std::string* fileName, const DevicePixelRect& extents, int resolution)
{
    EndIfCurrent();
    if (fileName) {
        // Created now, so that a file that cannot be written fails the opening.
        std::ofstream probe(*fileName, std::ios::binary | std::ios::trunc);
        // Returning here leaves the members set by an earlier Open as they were.
        if (!probe)
            return 0;
        fileName_ = *fileName;
    } else {
        fileName_.reset();
    }
    extents_ = extents;
    resolution_ = resolution;
    // Units per inch over length units per inch: logical units per length unit.
    SetResolution(double(resolution) / kLengthUnitsPerInch);
    const QRect area = ToQRectInclusive(extents);
    context_ = std::make_unique<CMetafileDeviceContext>(area);
    // The map mode comes first, since GDI heeds a window extent only in the scalable modes.
    context_->SetMapMode(kAnisotropic);
    context_->SetWindowOrg(extents.x0, extents.y0);
    // The extent from the origin, which is (x1, y1) for the extents callers use (from 0, 0).
    context_->SetWindowExt(extents.x1 - extents.x0, extents.y1 - extents.y0);
    forms_.reset();
    if (clipboardForms_) {
        forms_ = std::make_unique<ClipboardForms>(area);
        context_->AddMirror(*forms_->imageContext);
        context_->AddMirror(*forms_->svgContext);
    }
    SetDeviceRectInt(extents);
    SetClipRegion(&extents);
    return 1;
}

std::unique_ptr<WindowsMetafile> CMetafileDevice::Close()
{
    // Ending the drawing first lets the closing RestoreDC get into the records before Finish reads
    // them.
    EndIfCurrent();
    if (!context_)
        return nullptr;
    auto metafile = std::make_unique<WindowsMetafile>();
    metafile->bytes = context_->Finish(std::nullopt);
    // The header field has 16 bits, so 70000 is stored as 65535 and 0 as 1.
    metafile->placeableBytes = context_->Finish(uint16_t(std::clamp(resolution_, 1, 65535)));
    metafile->extents = extents_;
    metafile->resolution = resolution_;
    // Dropped before the mirrors it calls.
    context_.reset();
    if (forms_) {
        forms_->Finish();
        metafile->image = forms_->image;
        metafile->svg = forms_->svg;
        forms_.reset();
    }
    if (fileName_) {
        std::ofstream out(*fileName_, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(metafile->placeableBytes.data()),
            std::streamsize(metafile->placeableBytes.size()));
        if (!out)
            return nullptr;
    }
    return metafile;
}

void CMetafileDevice::ClearRect(const DevicePixelRect* r)
{
    if (!context_)
        return;
    EnsureCurrent();
    const DevicePixelRect area = r ? *r : extents_;
    context_->FillRect(ToGdiRect(Normalized(ToPixelRect(area))), ColorOf(GetBackgroundColorIndex()));
}

void CMetafileDevice::ClearWorldRect(const FloatRect* r)
{
    if (!r) {
        ClearRect(nullptr);
        return;
    }
    const FloatRect d = GetTransform().TransformRect(*r).Normalised();
    const FloatRect e
        = FloatRect {float(extents_.x0), float(extents_.y0), float(extents_.x1), float(extents_.y1)}
              .Normalised();
    // Strict comparisons: a rectangle that just touches the extents is still cleared.
    if (d.x1 < e.x0 || d.x0 > e.x1 || d.y1 < e.y0 || d.y0 > e.y1)
        return;
    const DevicePixelRect pixels {
        RoundToDevice(d.x0), RoundToDevice(d.y0), RoundToDevice(d.x1), RoundToDevice(d.y1)};
    ClearRect(&pixels);
}

void CMetafileDevice::BeginDrawing()
{
    // The level returned here lets EndDrawing undo the selections made in between.
    if (context_)
        savedState_ = context_->SaveDC();
    SetWindowContext(context_.get());
    PrepareContexts();
}

void CMetafileDevice::EndDrawing()
{
    SetWindowContext(nullptr);
    if (context_)
        context_->RestoreDC(savedState_);
    ReleaseContexts();
}
