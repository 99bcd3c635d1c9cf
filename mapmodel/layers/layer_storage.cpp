// A layer in its storage of a map file or layer file: the settings and data-link streams, one
// sub-storage per classification, the picture-symbol library and the stored picture.
#include "mapmodel/layers/map_layer.h"

#include "graphics/text_primitive_base.h"
#include "mapmodel/layers/layer_factory.h"
#include "mapmodel/layers/layer_map_context.h"
#include "mapmodel/layers/layer_symbol_library.h"
#include "mapmodel/layers/picture_symbol_layer.h"
#include "mapmodel/map_feature.h"
#include "mapmodel/records/stream_cgm_writer.h"
#include "mapmodel/services/app_services.h"
#include "mapmodel/storage_exception.h"
#include "platform/storage/compound_file.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

// The reader and the writer share these element names; with another name here, what existing files
// hold would no longer be found.
constexpr std::string_view kSettingsStreamName = "LayerSettings";
constexpr std::string_view kDataLinkStreamName = "LayerDataLink";
constexpr std::string_view kSymbolLibraryName = "PictureSymbols";
constexpr std::string_view kPictureStreamName = "LayerPicture";
constexpr std::string_view kClassificationPrefix = "ClassificationStorage";
// Compound file element names have at most 31 characters. A prefix of 21 leaves ten for the number
// appended when writing, as many digits as the largest int has.
static_assert(kClassificationPrefix.size() == 21);
constexpr std::string_view kPictureMetafileName = "MapDesk layer picture";
constexpr int kStatusOk = 200;
constexpr int kStatusUnauthorized = 401;
constexpr int kPictureVdcPrecision = 24;
// 8388607, the largest signed 24-bit integer. A float holds it exactly, so it survives the
// FloatRect in WritePicture.
constexpr double kPictureVdcSpan = (1 << 23) - 1;

std::string PictureNotFetchedMessage(std::string_view layerName, bool namesServer)
{
    if (!namesServer)
        return "Layer " + std::string(layerName)
            + " is saved without its picture: it keeps none for the map's coordinate system and names no"
              " data server to draw one.";
    return "The picture of layer " + std::string(layerName)
        + " could not be fetched from its data server. The layer is saved without its picture.";
}

std::unique_ptr<CompoundStream> CreateStreamOrThrow(CompoundStorage& storage, std::string_view name, int code)
{
    auto stream = storage.CreateStream(name);
    if (!stream)
        throw CStorageException(code);
    return std::move(stream.value);
}

// An explicit close gives a result to check, so a failure reported only at this point still fails
// the save.
void CloseOrThrow(CompoundStream& stream)
{
    if (!stream.Close())
        throw CStorageException(CStorageException::kWriteFailed);
}

// Whether the element is not there at all, as against there but unreadable.
bool IsAbsent(StorageStatus status)
{
    // OpenPictureStream forgets where the picture lies for these statuses. After any other failure
    // it keeps the names, which tells WritePictureStream that the picture is there but unreadable.
    return status == StorageStatus::NotFound || status == StorageStatus::WrongType
        || status == StorageStatus::NotCompound || status == StorageStatus::InvalidName;
}

// Copies size bytes from offset of a local file into the stream; the numbers come from a data
// server and are checked against the file.
int CopyFileRange(
    const std::string& fileName, std::uint64_t offset, std::uint64_t size, CompoundStream& stream)
{
    std::error_code error;
    const std::uint64_t fileSize = std::filesystem::file_size(fileName, error);
    // Compares by subtraction because offset + size could overflow. The offset is tested first, so
    // the difference cannot wrap: in a file of 100 bytes, offset 40 allows a size of at most 60.
    if (error || offset > fileSize || size > fileSize - offset)
        return CStorageException::kReadFailed;
    std::ifstream in(fileName, std::ios::binary);
    if (!in || !in.seekg(std::streamoff(offset)))
        return CStorageException::kReadFailed;
    // Blocks of at most 64 KiB: 100000 bytes go as 65536 and then 34464. For size 0 the block is
    // empty, but the loop is not entered and the copy succeeds with nothing written.
    std::vector<std::uint8_t> block(std::size_t(std::min<std::uint64_t>(size, 1 << 16)));
    for (std::uint64_t left = size; left > 0;) {
        const std::size_t n = std::size_t(std::min<std::uint64_t>(left, block.size()));
        // A short read also counts as failure, so a file that shrank after the size check ends
        // here.
        if (!in.read(reinterpret_cast<char*>(block.data()), std::streamsize(n)))
            return CStorageException::kReadFailed;
        if (!stream.Write({block.data(), n}))
            return CStorageException::kWriteFailed;
        left -= n;
    }
    return 0;
}

// The picture file of a layer outside a map, opened for this one use.
StorageResult<std::shared_ptr<CompoundStorage>> OpenUnsharedFile(const std::string& path)
{
    auto opened = OpenCompoundFile(path);
    return {opened.status, std::move(opened.value)};
}

} // namespace

// ---- records --------------------------------------------------------------------------------

void CMapLayer::ReadSettingsRecord(CompoundStream& stream, LayerSettings& settings)
{
    ReadLayerSettingsRecord(stream, settings);
}

void CMapLayer::ReadDataLinkRecord(CompoundStream& stream, LayerDataLink& link)
{
    ReadLayerDataLinkRecord(stream, link);
}

// Not const, unlike the data link's writer: writing stamps the current version into settings_.
void CMapLayer::WriteSettingsRecord(CompoundStream& stream, bool withPassword)
{
    WriteLayerSettingsRecord(stream, settings_, withPassword);
}

void CMapLayer::WriteDataLinkRecord(CompoundStream& stream) const
{
    WriteLayerDataLinkRecord(stream, dataLink_);
}

// Carries the record's values over to the layer's own properties, so it has to follow each
// replacement of settings_. The description is taken from the name on loading but left alone when
// display settings change.
void CMapLayer::TakeSettingsIntoLayer(bool withDescription)
{
    SetName(settings_.name);
    if (withDescription)
        SetDescription(settings_.name);
    SetVisible(settings_.visible);
    SetSelectable(settings_.selectable);
    // The record keeps 64 bits but the layer takes a float: orders that differ only beyond about
    // seven digits become equal here, while settings_ keeps the full value.
    SetDrawOrder(float(settings_.drawOrder));
}

void CMapLayer::ApplyDisplaySettings(const LayerSettings& settings)
{
    // A picture fetched for the visible area would be kept as the whole map's and never fetched
    // again: a picture to be kept is fetched anew.
    if (settings.pictureStored && !settings_.pictureStored)
        loadState_.loaded = 0;
    // Must come after the test above, which compares the new pictureStored with the old one.
    settings_ = settings;
    TakeSettingsIntoLayer(false);
}

void CMapLayer::SetDataLink(const LayerDataLink& link)
{
    CopyLayerDataLink(dataLink_, link);
    // What was noted for the old link need not hold for the new one, so both flags start again.
    undrawableNoted_ = undrawableTold_ = false;
}

// Leaves the entered and stored passwords as they are. When a save calls this through
// WriteFetchedPicture, the settings stream is already written, so the raised flag is stored only
// by a later save.
void CMapLayer::RequireCredentials()
{
    settings_.askForCredentials = 1;
    settings_.enteredUserName.clear();
}

// Tells OpenPictureStream where to look. A layer that does not keep its picture gets two empty
// names whatever is passed, so pictureStored must be settled before the call.
void CMapLayer::SetStorageNames(std::string_view fileName, std::string_view storageName)
{
    pictureFile_ = settings_.pictureStored ? std::string(fileName) : std::string();
    pictureStorage_ = settings_.pictureStored ? std::string(storageName) : std::string();
}

// ---- reading --------------------------------------------------------------------------------

std::unique_ptr<CMapLayer> CMapLayer::ReadFromStorage(ILayerMapContext* map, CompoundStorage& storage)
{
    LayerSettings settings;
    {
        // This stream is required, as a layer cannot be read without its settings; the data link
        // below may be missing.
        auto stream = storage.OpenStream(kSettingsStreamName);
        if (!stream)
            throw CStorageException(CStorageException::kStreamMissing);
        ReadSettingsRecord(*stream.value, settings);
    }
    LayerDataLink link;
    link.layerKind = kTextLayerKind;
    // If the stream cannot be opened the defaults stand, and the layer becomes a text layer
    // without a link. A stream that opens but holds a bad record still throws.
    if (auto stream = storage.OpenStream(kDataLinkStreamName))
        ReadDataLinkRecord(*stream.value, link);

    // The link is read before this because its kind selects the object to create. If a later step
    // throws, the half-read layer is destroyed with its pointer and the caller gets none.
    std::unique_ptr<CMapLayer> layer = CreateLayerObject(link.layerKind);
    layer->SetMap(map);
    layer->settings_ = settings;
    layer->dataLink_ = link;
    layer->TakeSettingsIntoLayer(true);

    auto elements = storage.Elements();
    if (!elements)
        throw CStorageException(CStorageException::kReadFailed);
    // No count of classifications is stored, so they are recognised by their name's prefix.
    // Streams and storages with other names are passed over.
    for (const StorageElement& element : elements.value) {
        if (element.type != ElementType::Storage)
            continue;
        const bool isClassification = StorageNameHasPrefix(element.name, kClassificationPrefix);
        const bool isLibrary = !isClassification && StorageNamesEqual(element.name, kSymbolLibraryName);
        if (!isClassification && !isLibrary)
            continue;
        auto sub = storage.OpenStorage(element.name);
        if (!sub)
            throw CStorageException(CStorageException::kSubStorage);
        if (isClassification) {
            std::unique_ptr<CClassification> classification = layer->CreateClassification();
            classification->LoadFromStorage(*sub.value);
            // InsertSorted settles the order; neither the listing order nor the number in the
            // element's name is used.
            layer->classifications_->InsertSorted(std::move(classification));
        } else {
            // A constructor cannot return a status, so it reports through result, and the layer
            // takes the library only when that is kOk.
            int result = 0;
            auto library = std::make_unique<CLayerSymbolLibrary>(*sub.value, &result);
            if (result != CLayerSymbolLibrary::kOk)
                throw CStorageException(CStorageException::kReadFailed);
            layer->symbolLibrary_ = std::move(library);
        }
    }
    // The stored picture has not been read, nor its place noted; SetStorageNames supplies that.
    return layer;
}

// ---- writing --------------------------------------------------------------------------------

void CMapLayer::WriteToStorage(CompoundStorage& storage, bool withPicture)
{
    {
        auto stream = CreateStreamOrThrow(storage, kSettingsStreamName, CStorageException::kStreamMissing);
        // withPicture decides about the password too: a save without the picture writes an empty
        // one.
        WriteSettingsRecord(*stream, withPicture);
        CloseOrThrow(*stream);
    }
    {
        auto stream = CreateStreamOrThrow(storage, kDataLinkStreamName, CStorageException::kStreamMissing);
        WriteDataLinkRecord(*stream);
        CloseOrThrow(*stream);
    }
    // Numbers follow list order from 0, so the first is ClassificationStorage0.
    for (int i = 0; i < classifications_->GetCount(); ++i) {
        auto sub = storage.CreateStorage(std::string(kClassificationPrefix) + std::to_string(i));
        if (!sub)
            throw CStorageException(CStorageException::kSubStorage);
        classifications_->GetAt(i)->SaveToStorage(*sub.value);
        if (!sub.value->Close())
            throw CStorageException(CStorageException::kWriteFailed);
    }
    // A picture-symbol layer always has the storage; a layer of another kind that was read with a
    // library (its symbol placements draw from it) writes it back rather than losing it.
    if (symbolLibrary_ || dynamic_cast<CPictureSymbolLayer*>(this)) {
        auto sub = storage.CreateStorage(kSymbolLibraryName);
        if (!sub)
            throw CStorageException(CStorageException::kSubStorage);
        // A picture-symbol layer without a library skips this call and leaves an empty storage.
        if (symbolLibrary_ && symbolLibrary_->SaveToStorage(*sub.value) != CLayerSymbolLibrary::kOk)
            throw CStorageException(CStorageException::kWriteFailed);
        if (!sub.value->Close())
            throw CStorageException(CStorageException::kWriteFailed);
    }
    if (settings_.pictureStored && withPicture)
        WritePictureStream(storage);
}

// The stored bytes are copied whenever they are there and the features have not changed: a
// picture read back through a classification has lost its own attributes, and a fetched one
// covers only the area it was fetched for. A stored picture that is there but cannot be read
// fails the save rather than leaving the layer without its picture.
void CMapLayer::WritePictureStream(CompoundStorage& storage)
{
    // The sources are tried in order: stored bytes, loaded features, data server. Modified
    // features skip the first, which would bring back the old picture.
    if (!pictureModified_ && CopyStoredPicture(storage))
        return;
    if (loadState_.loaded) {
        WriteLoadedPicture(storage);
        return;
    }
    // A failed copy clears both names if the picture is absent. Names that are still set mean it
    // exists but could not be opened, and fetching another would hide that.
    if (!pictureFile_.empty() && !pictureStorage_.empty())
        throw CStorageException(CStorageException::kWriteFailed);
    WriteFetchedPicture(storage);
}

bool CMapLayer::CopyStoredPicture(CompoundStorage& storage)
{
    StoredPicture stored;
    try {
        stored = OpenPictureStream();
    } catch (const CStorageException&) {
        // The reason is not passed on, but the caller can tell absent from unreadable by whether
        // the names were cleared.
        return false;
    }
    auto stream = CreateStreamOrThrow(storage, kPictureStreamName, CStorageException::kStreamMissing);
    // From here a failure throws instead of returning false: the target stream already exists, so
    // trying another source would meet a partly written picture.
    if (!stored.stream->Seek(0, SeekOrigin::Begin) || !CopyStream(*stored.stream, *stream))
        throw CStorageException(CStorageException::kWriteFailed);
    CloseOrThrow(*stream);
    return true;
}

FloatRect CMapLayer::PictureExtent()
{
    if (IMapView* view = View()) {
        FloatRect extent {};
        // The view fills four consecutive floats from this address, so FloatRect must keep x0, y0,
        // x1, y1 in that order.
        view->GetFloatExtent(&extent.x0);
        return extent;
    }
    // Without a view the features' own extent stands for the map's.
    FloatRect extent {0, 0, 1, 1};
    // The first box replaces the unit square instead of joining it; otherwise features between
    // 5000 and 6000 would give an extent reaching down to 0. The square remains only if no object
    // has geometry.
    bool first = true;
    for (const CGraphicObject& object : Objects()) {
        if (!object.HasGeometry())
            continue;
        FloatRect box {};
        object.GetBoundingBox(box);
        extent = first ? box
                       : FloatRect {std::min(extent.x0, box.x0), std::min(extent.y0, box.y0),
                           std::max(extent.x1, box.x1), std::max(extent.y1, box.y1)};
        first = false;
    }
    return extent;
}

void CMapLayer::WriteLoadedPicture(CompoundStorage& storage)
{
    int code = 0;
    // The writer takes over the stream, and code tells whether it could start.
    CStreamCgmWriter writer(
        CreateStreamOrThrow(storage, kPictureStreamName, CStorageException::kStreamMissing), &code);
    if (code != 0)
        throw CStorageException(CStorageException::kStreamMissing);
    WritePicture(writer, PictureExtent());
    // WritePicture returns no status, so the result of closing decides whether the picture counts
    // as written.
    if (!writer.CloseStream())
        throw CStorageException(CStorageException::kWriteFailed);
}

void CMapLayer::WritePicture(CCgmWriter& writer, const FloatRect& extent)
{
    // The extent spans the whole 24-bit picture space (keeping its aspect), so that world
    // coordinates keep their fractions whatever their unit.
    const double width = double(extent.x1) - extent.x0, height = double(extent.y1) - extent.y0;
    // The longer side gets the full span: an extent of 4000 by 1000 becomes 8388607 by 2097152.
    // The 1e-30 prevents a division by zero when the extent has no size.
    const double scale = kPictureVdcSpan / std::max({width, height, 1e-30});
    const FloatRect space {0, 0, float(std::round(width * scale)), float(std::round(height * scale))};
    writer.SetWorldRect(extent, true);
    writer.SetDeviceRect(space);
    writer.SetOption(kCgmOptionGroups, true);
    writer.SetOption(kCgmOptionApplicationData, true);
    writer.BeginMetafile(kPictureMetafileName, {});
    // The faces of the features' texts, so that they keep their fonts.
    for (const CGraphicObject& object : Objects())
        if (auto* feature = dynamic_cast<const CMapFeature*>(&object))
            for (const CGraphicObject& child : feature->Children())
                if (auto* text = dynamic_cast<const CTextPrimitiveBase*>(&child))
                    if (const CTextAttributes* attributes = text->GetTextAttributes())
                        writer.AddFont(attributes->GetFaceName());
    // CGM keeps its font list in the metafile descriptor, ahead of the pictures, so the faces have
    // to be added before this call.
    writer.BeginPicture({});
    // Must precede the extent, which is written in this precision; 8388607 would not fit in 16
    // bits.
    writer.SetVdcIntegerPrecision(kPictureVdcPrecision);
    writer.SetVdcExtent(space.x0, space.y0, space.x1, space.y1);
    writer.BeginPictureBody();
    DrawGrouped(writer, nullptr, false);
    writer.EndPicture();
    writer.EndMetafile();
}

void CMapLayer::WriteFetchedPicture(CompoundStorage& storage)
{
    // Without a map there is nothing to fetch through and no way to warn, so the layer is saved
    // without a picture, silently.
    if (!map_)
        return;
    const AttachmentReply reply = map_->FetchAttachment(*this);
    // Refused credentials neither fail the save nor show a warning; the layer is marked to ask for
    // them.
    if (reply.status == kStatusUnauthorized) {
        RequireCredentials();
        return;
    }
    // kNoServer ends here as well, and NamesDataServer() then selects the wording of the message.
    if (reply.status != kStatusOk) {
        map_->ShowWarning(PictureNotFetchedMessage(settings_.name, NamesDataServer()));
        return;
    }
    // Created only after a good reply, so the returns above leave no empty picture stream behind.
    // A failure from here on throws.
    auto stream = CreateStreamOrThrow(storage, kPictureStreamName, CStorageException::kStreamMissing);
    if (int code = CopyFileRange(reply.localFile, reply.offset, reply.size, *stream); code != 0)
        throw CStorageException(code);
    CloseOrThrow(*stream);
}

// ---- the stored picture ---------------------------------------------------------------------

StoredPicture CMapLayer::OpenPictureStream()
{
    StoredPicture picture;
    // Does not return, so the code after each check can rely on what was checked. Clearing the
    // names makes later calls stop at the first test and lets WritePictureStream go on to fetch.
    const auto fail = [this](StorageStatus status, int code) {
        if (IsAbsent(status)) {
            pictureFile_.clear();
            pictureStorage_.clear();
        }
        throw CStorageException(code);
    };
    // One missing name is enough: as NotFound counts as absent, the other is cleared too.
    if (pictureFile_.empty() || pictureStorage_.empty())
        fail(StorageStatus::NotFound, CStorageException::kNotCompoundFile);
    std::error_code error;
    // exists also gives false when the check itself fails. Such a file is not taken as absent;
    // opening it decides.
    if (!std::filesystem::exists(pictureFile_, error) && !error)
        fail(StorageStatus::NotFound, CStorageException::kNotCompoundFile);
    // The map may hand out a root it already holds open, while a layer outside a map opens the
    // file for itself.
    auto root = map_ ? map_->OpenPictureFile(pictureFile_) : OpenUnsharedFile(pictureFile_);
    if (!root)
        fail(root.status, CStorageException::kNotCompoundFile);
    auto layerStorage = root.value->OpenStorage(pictureStorage_);
    if (!layerStorage)
        fail(layerStorage.status, CStorageException::kSubStorage);
    auto stream = layerStorage.value->OpenStream(kPictureStreamName);
    if (!stream)
        fail(stream.status, CStorageException::kStreamMissing);
    // The root and the layer's storage go along with the stream, so that they stay open while the
    // caller reads it.
    picture.root = std::move(root.value);
    picture.layerStorage = std::move(layerStorage.value);
    picture.stream = std::move(stream.value);
    return picture;
}
