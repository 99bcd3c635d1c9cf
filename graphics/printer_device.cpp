/*
 * Draws on a printer's context, which the device points to but doesn't own, so it must outlive the
 * device. BeginDrawing saves the context's state before preparing it, and EndDrawing restores it
 * before releasing.
 */
#include "graphics/printer_device.h"

#include <algorithm>

CPrinterDevice::CPrinterDevice(CDeviceContext& printerContext, double pixelsPerInch)
    : printer_(&printerContext)
{
    SetResolution(pixelsPerInch / kLengthUnitsPerInch);
    // Read once here: later changes to the context's bounds don't reach the page size.
    const QRect page = printerContext.Bounds();
    pageWidth_ = page.width();
    pageHeight_ = page.height();
}

CPrinterDevice::~CPrinterDevice()
{
    EndIfCurrent();
}

void CPrinterDevice::ClearRect(const DevicePixelRect* r)
{
    EnsureCurrent();
    const GdiRect box = r ? ToGdiRect(Normalized(ToPixelRect(*r))) : GdiRect {0, 0, pageWidth_, pageHeight_};
    printer_->FillRect(box, ColorOf(GetBackgroundColorIndex()));
}

void CPrinterDevice::ClearWorldRect(const FloatRect* r)
{
    if (!r) {
        ClearRect(nullptr);
        return;
    }
    const FloatRect d = GetTransform().TransformRect(*r).Normalised();
    const FloatRect page {0, 0, float(pageWidth_ - 1), float(pageHeight_ - 1)};
    // Touching an edge counts as on the page: at width 100 the right limit is 99, so a left edge
    // of 99 still clears.
    if (d.x1 < page.x0 || d.x0 > page.x1 || d.y1 < page.y0 || d.y0 > page.y1)
        return;
    const DevicePixelRect pixels {
        RoundToDevice(d.x0), RoundToDevice(d.y0), RoundToDevice(d.x1), RoundToDevice(d.y1)};
    ClearRect(&pixels);
}

void CPrinterDevice::BeginDrawing()
{
    SetWindowContext(printer_);
    savedState_ = printer_->SaveDC();
    printer_->SetBrushOrigin({0, 0});
    PrepareContexts();
}

void CPrinterDevice::EndDrawing()
{
    printer_->RestoreDC(savedState_);
    ReleaseContexts();
}
