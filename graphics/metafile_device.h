// CMetafileDevice: a GDI device that records its drawing into a Windows metafile (in memory or
// in a file) with its own logical coordinate space: the extents, at a resolution in logical
// units per inch. For the clipboard the same drawing can also be kept as an image and as SVG.
#pragma once

#include "graphics/gdi_device.h"
#include "graphics/metafile_device_context.h"

#include <QByteArray>
#include <QImage>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A finished metafile, owned by whoever closed the device.
struct WindowsMetafile {
    // A standard Windows metafile, as the clipboard's metafile picture holds it.
    std::vector<uint8_t> bytes;
    // The same with a placeable header (box: the extents, units per inch: the resolution), as
    // it is written to a file.
    std::vector<uint8_t> placeableBytes;
    DevicePixelRect extents;
    int resolution = 0;
    // The drawing as an image of the extents' size and as SVG, when they were asked for.
    QImage image;
    QByteArray svg;
};

class CMetafileDevice : public CGdiDevice {
public:
    CMetafileDevice();
    ~CMetafileDevice() override;

    // 1 when a metafile was created (in memory without a file name, else in that file), else 0.
    int Open(const std::string* fileName, const DevicePixelRect& extents, int resolution);
    // Also keep the drawing as an image and as SVG; before Open.
    void SetClipboardForms(bool flag) { clipboardForms_ = flag; }
    // Ends the drawing when current and hands the metafile over (written to its file first);
    // none when the device was not open or the file could not be written.
    std::unique_ptr<WindowsMetafile> Close();
    bool IsOpen() const { return context_ != nullptr; }
    const DevicePixelRect& GetExtents() const { return extents_; }
    int GetMetafileResolution() const { return resolution_; }

    void ClearWorldRect(const FloatRect* r) override;
    void ClearRect(const DevicePixelRect* r) override;
    void BeginDrawing() override;
    void EndDrawing() override;

private:
    struct ClipboardForms;

    DevicePixelRect extents_ {};
    int resolution_ = 1000;
    std::unique_ptr<CMetafileDeviceContext> context_;
    std::optional<std::string> fileName_;
    int savedState_ = 0;
    bool clipboardForms_ = false;
    std::unique_ptr<ClipboardForms> forms_;
};
