// CPrinterDevice: a GDI device that draws on paper through a printer's device context, which
// its owner makes (over a QPrinter: PDF output needs no print server) and keeps for the job.
#pragma once

#include "graphics/gdi_device.h"

class CPrinterDevice : public CGdiDevice {
public:
    // The printable area is the context's bounds; pixelsPerInch is the printer's resolution.
    CPrinterDevice(CDeviceContext& printerContext, double pixelsPerInch);
    ~CPrinterDevice() override;

    void GetPageSize(int& width, int& height) const
    {
        width = pageWidth_;
        height = pageHeight_;
    }

    void ClearWorldRect(const FloatRect* r) override;
    void ClearRect(const DevicePixelRect* r) override;
    void BeginDrawing() override;
    void EndDrawing() override;

private:
    int pageWidth_ = 0;
    int pageHeight_ = 0;
    CDeviceContext* printer_;
    int savedState_ = 0;
};
