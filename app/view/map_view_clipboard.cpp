// The map view's copies: the visible map (clipped to the map) as a Windows metafile, offered
// with the same drawing as SVG and PNG (Linux has no metafile clipboard format of its own), and
// the position text that names the map and the view.
#include "app/view/geographic_position.h"
#include "app/view/map_view.h"
#include "app/view/view_drawing.h"
#include "app/view/view_request.h"
#include "graphics/metafile_device.h"
#include "graphics/window_surface.h"
#include "mapmodel/map_data.h"
#include "platform/clipboard/clipboard_text.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QMimeData>

#include <cmath>

namespace {

// The metafile's logical units per inch.
constexpr int kMetafileResolution = 1000;
// The metafile's placeable header carries its physical size (extents over units per inch),
// which a metafile picture would give in hundredths of a millimetre.
constexpr double kInchesPerMetre = 1 / 0.0254;

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Draws the region onto the area of a metafile of the given extents and resolution; with the
// clipboard forms the drawing is also kept as an image and as SVG of the extents' size.
std::unique_ptr<WindowsMetafile> DrawMetafile(CMapData& map, const FloatRect& region,
    const DevicePixelRect& extents, const DevicePixelRect& area, int resolution, int background,
    bool clipboardForms)
{
    CMetafileDevice device;
    device.SetClipboardForms(clipboardForms);
    if (!device.Open(nullptr, extents, resolution))
        return nullptr;
    DrawMapRegion(map, device, region, area, background);
    return device.Close();
}

QByteArray PngOf(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

bool CMapView::CopyAsMetafile()
{
    CMapData* map = document_.GetMapData();
    const MapHeader* header = Header();
    if (!GetMapViewFrame() || !surface_ || !map || !header)
        return false;
    WaitCursor wait;
    const FloatRect region = geometry_.GetPrintedRect();
    const FloatPoint a = surface_->WorldToDevice({region.x0, region.y0});
    const FloatPoint b = surface_->WorldToDevice({region.x1, region.y1});
    // Device y grows downwards: the first corner is the lower one.
    const double pixelWidth = double(b.x) - a.x, pixelHeight = double(a.y) - b.y;
    const double widthMetres = pixelWidth / surface_->PixelsPerUnit();
    const double heightMetres = pixelHeight / surface_->PixelsPerUnit();
    const int logicalWidth = int(widthMetres * kMetafileResolution * kInchesPerMetre);
    const int logicalHeight = int(heightMetres * kMetafileResolution * kInchesPerMetre);
    const int imageWidth = int(std::lround(pixelWidth)), imageHeight = int(std::lround(pixelHeight));
    if (logicalWidth <= 0 || logicalHeight <= 0 || imageWidth <= 0 || imageHeight <= 0)
        return false;
    const DevicePixelRect logical {0, 0, logicalWidth, logicalHeight};
    const std::unique_ptr<WindowsMetafile> metafile
        = DrawMetafile(*map, region, logical, logical, kMetafileResolution, header->backgroundColor, false);
    // The image and SVG of the pixels the screen shows the region in, mapped as the screen maps it.
    const int screenResolution = int(std::lround(surface_->PixelsPerUnit() / kInchesPerMetre));
    const std::unique_ptr<WindowsMetafile> screen
        = DrawMetafile(*map, region, {0, 0, imageWidth - 1, imageHeight - 1}, {0, 0, imageWidth, imageHeight},
            screenResolution, header->backgroundColor, true);
    if (!metafile || !screen)
        return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    auto data = std::make_unique<QMimeData>();
    const auto& wmf = metafile->placeableBytes;
    data->setData(
        "image/x-wmf", QByteArray(reinterpret_cast<const char*>(wmf.data()), qsizetype(wmf.size())));
    data->setData("image/svg+xml", screen->svg);
    data->setData("image/png", PngOf(screen->image));
    clipboard->setMimeData(data.release());
    return clipboard->mimeData() && clipboard->mimeData()->hasFormat("image/x-wmf");
}

bool CMapView::GetPositionText(std::string& text) const
{
    if (!GetMapViewFrame())
        return false;
    const MapRect visible = geometry_.GetVisibleWorldRect();
    const MapPoint centre {(visible[0] + visible[2]) / 2, (visible[1] + visible[3]) / 2};
    text = document_.GetLocation();
    const MapHeader* header = Header();
    GeographicPosition position;
    if (!header || !MapToGeographic(header->settings, centre, position)) {
        ShowMessage(kMsgPositionNotConvertedToLatLong, MessageButtons::kOk, MessageIcon::kExclamation);
        return false;
    }
    const ExtentInUnits extent = GetExtentInUnits();
    text
        += FormatViewRequest(position.latitude, position.longitude, extent.width, ShortUnitName(extent.unit));
    return true;
}

void CMapView::OnStorePosition()
{
    IMapViewFrame* frame = GetMapViewFrame();
    std::string text;
    if (frame && GetPositionText(text))
        frame->StoreHomeEntry(text);
}

bool CMapView::OnCopyPosition()
{
    std::string text;
    return GetPositionText(text) && CopyTextToClipboard(text);
}
