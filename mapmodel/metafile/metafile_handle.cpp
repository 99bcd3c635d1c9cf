#include "mapmodel/metafile/metafile_handle.h"

#include "mapmodel/metafile/emf_player.h"
#include "mapmodel/metafile/emf_records.h"
#include "mapmodel/metafile/metafile_drawing_state.h"
#include "mapmodel/metafile/wmf_player.h"

#include <cmath>
#include <cstdlib>

namespace {

MetafileReferenceDevice DeviceOf(const EmfHeader& header)
{
    return MetafileReferenceDevice::FromHeader(header.devicePixelsWide, header.devicePixelsHigh,
        header.deviceMillimetresWide, header.deviceMillimetresHigh);
}

// Pixels of the reference device per hundredth of a millimetre, along x and y.
double PixelsPerUnitX(const MetafileReferenceDevice& d)
{
    return d.pixelsWide / (d.millimetresWide * 100);
}

double PixelsPerUnitY(const MetafileReferenceDevice& d)
{
    return d.pixelsHigh / (d.millimetresHigh * 100);
}

// The transform that maps the frame, measured in pixels of the reference device, onto the
// rectangle, axis by axis; an axis whose frame has no extent is only moved.
MetafileTransform FrameOnto(
    const MetafileBox& frame, const MetafileReferenceDevice& device, const MetafileBox& onto)
{
    double fx0 = frame.left * PixelsPerUnitX(device), fx1 = frame.right * PixelsPerUnitX(device);
    double fy0 = frame.top * PixelsPerUnitY(device), fy1 = frame.bottom * PixelsPerUnitY(device);
    double sx = fx1 != fx0 ? (onto.right - onto.left) / (fx1 - fx0) : 1;
    double sy = fy1 != fy0 ? (onto.bottom - onto.top) / (fy1 - fy0) : 1;
    if (!std::isfinite(sx))
        sx = 1;
    if (!std::isfinite(sy))
        sy = 1;
    return {sx, 0, 0, sy, onto.left - fx0 * sx, onto.top - fy0 * sy};
}

MetafileBox BoxOf(const MetafileRect& r)
{
    return {double(r.left), double(r.top), double(r.right), double(r.bottom)};
}

// Walks the records once: true when every record's size fits.
template <typename Reader, typename Record> bool RecordsFrame(Reader& reader)
{
    Record record;
    while (reader.Next(record)) { }
    return reader.GetStatus() == Reader::kOk;
}

} // namespace

std::unique_ptr<CMetafileHandle> CMetafileHandle::FromEnhanced(std::span<const uint8_t> bytes)
{
    CEmfRecordReader reader(bytes);
    if (!RecordsFrame<CEmfRecordReader, EmfRecord>(reader))
        return nullptr;
    std::unique_ptr<CMetafileHandle> handle(new CMetafileHandle);
    handle->kind_ = MetafileKind::kEnhanced;
    handle->bytes_.assign(bytes.begin(), bytes.end());
    handle->bounds_ = BoxOf(reader.GetHeader().bounds);
    handle->frame_ = BoxOf(reader.GetHeader().frame);
    return handle;
}

std::unique_ptr<CMetafileHandle> CMetafileHandle::FromWindows(
    std::span<const uint8_t> bytes, const WindowsMetafilePicture& picture)
{
    CWmfRecordReader reader(bytes);
    if (reader.GetHeader().placeable || !RecordsFrame<CWmfRecordReader, WmfRecord>(reader))
        return nullptr;
    std::unique_ptr<CMetafileHandle> handle(new CMetafileHandle);
    handle->kind_ = MetafileKind::kWindows;
    handle->bytes_.assign(bytes.begin(), bytes.end());
    handle->picture_ = picture;
    // The frame from the picture's extents; the bounds are the frame in pixels of the fixed
    // reference device, so playing onto them changes nothing.
    MetafileReferenceDevice device = MetafileReferenceDevice::Default();
    handle->frame_ = {0, 0, std::abs(double(picture.xExtent)), std::abs(double(picture.yExtent))};
    handle->bounds_ = {
        0, 0, handle->frame_.right * PixelsPerUnitX(device), handle->frame_.bottom * PixelsPerUnitY(device)};
    return handle;
}

bool CMetafileHandle::Play(const MetafileBox& onto, CMetafileOperationSink& sink) const
{
    return kind_ == MetafileKind::kEnhanced ? PlayEnhanced(onto, sink) : PlayWindows(onto, sink);
}

bool CMetafileHandle::PlayEnhanced(const MetafileBox& onto, CMetafileOperationSink& sink) const
{
    CEmfRecordReader reader(bytes_);
    MetafileReferenceDevice device = DeviceOf(reader.GetHeader());
    CMetafileDrawingState state(device);
    state.SetPlayTransform(FrameOnto(frame_, device, onto));
    CEmfPlayer player;
    EmfRecord record;
    while (reader.Next(record)) {
        if (player.Play(record, state, sink) == MetafilePlayResult::kMalformed)
            return false;
    }
    return reader.GetStatus() == EmfReadStatus::kOk;
}

bool CMetafileHandle::PlayWindows(const MetafileBox& onto, CMetafileOperationSink& sink) const
{
    MetafileReferenceDevice device = MetafileReferenceDevice::Default();
    CMetafileDrawingState state(device);
    state.SetPlayTransform(FrameOnto(frame_, device, onto));
    // The records draw into the picture's frame: the viewport covers it, the window is the
    // placeable box until the records set their own.
    double width = bounds_.right > 0 ? bounds_.right : 1, height = bounds_.bottom > 0 ? bounds_.bottom : 1;
    state.SetMapMode(picture_.mapMode);
    state.SetViewportExt(width, height);
    if (picture_.window && picture_.window->right != picture_.window->left
        && picture_.window->bottom != picture_.window->top) {
        const WmfPlaceableHeader& w = *picture_.window;
        state.SetWindowOrg(w.left, w.top);
        state.SetWindowExt(double(w.right) - w.left, double(w.bottom) - w.top);
    } else {
        state.SetWindowExt(width, height);
    }
    CWmfRecordReader reader(bytes_);
    CWmfPlayer player;
    WmfRecord record;
    while (reader.Next(record)) {
        if (player.Play(record, state, sink) == MetafilePlayResult::kMalformed)
            return false;
    }
    return reader.GetStatus() == WmfReadStatus::kOk;
}
