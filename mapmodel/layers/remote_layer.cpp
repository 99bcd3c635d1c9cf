/*
 * Fetches the server data of map layers, with one request serving several layers of the same
 * source. FetchAttachment first looks in attachmentCache_; on a miss it gathers a batch, sends the
 * request text and reads the table at the head of the reply, whose items say where each layer's
 * part lies in the reply file. Results travel through the cache entries rather than through
 * RequestAttachments' return value, and an entry leaves the cache when its layer takes it. The
 * order of the batch ties layers, cache entries and table items together, so it must stay the same
 * throughout.
 */
#include "mapmodel/layers/remote_layer.h"

#include "compress/compressed_file.h"
#include "coordsys/projection_settings.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_data.h"
#include "mapmodel/services/map_services.h"
#include "mapmodel/services/transfer_types.h"
#include "mapmodel/text_compare.h"

#include <algorithm>
#include <charconv>
#include <fstream>

namespace {

constexpr std::size_t kTableStart = 4;
constexpr std::size_t kItemBytes = 16;
constexpr int kRequestDecimals = 8;
constexpr int kStatusOk = 200;
constexpr int kStatusUnauthorized = 401;
constexpr int kExclamationIcon = 0x30;
constexpr std::string_view kListSeparator = ",";
constexpr std::string_view kLocalFilePrefix = "file://";

// Bytes 01 02 read with count 2 give 258. A field that does not fit wholly inside the bytes reads
// as 0, and ReadAttachmentTable relies on this for short replies. The result holds at most four
// bytes.
std::uint32_t BigEndianAt(std::span<const std::uint8_t> bytes, std::size_t at, int count)
{
    if (at + std::size_t(count) > bytes.size())
        return 0;
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | bytes[at + std::size_t(i)];
    return value;
}

std::string Number(double value)
{
    return FormatRequestNumber(value, kRequestDecimals);
}

std::vector<std::uint8_t> ReadFilePrefix(const std::string& file, std::size_t count)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes(count);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(count));
    // A file shorter than count yields just the bytes that were read, and one that cannot be
    // opened yields an empty vector.
    bytes.resize(in ? count : std::size_t(std::max<std::streamsize>(in.gcount(), 0)));
    return bytes;
}

} // namespace

// Writes fixed notation independent of the locale and strips trailing zeros but keeps the point:
// with 8 decimals 12.5 gives "12.5" and 3 gives "3.". Text that does not fit the buffer becomes
// "0.".
std::string FormatRequestNumber(double value, int decimals)
{
    char buffer[400];
    auto [end, error]
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string text = error == std::errc() ? std::string(buffer, end) : std::string("0.");
    // The point stops the loop below; with 0 decimals, 100 would otherwise shrink to "1".
    if (text.find('.') == std::string::npos)
        text += '.';
    while (text.back() == '0')
        text.pop_back();
    return text;
}

// The bytes to read for a table of up to limit items: 4 + 16 * 3 = 52 for three layers.
std::size_t AttachmentTableBytes(std::size_t limit)
{
    return kTableStart + kItemBytes * limit;
}

// The item count is the 16-bit value at byte 2, capped at limit so that a reply cannot claim more
// items than were asked for. Item 1 starts at byte 20, with its offset at 26, size at 30 and
// status at 34. Missing bytes read as 0, so an empty reply gives no items and a cut-off item gets
// status 0.
std::vector<AttachmentItem> ReadAttachmentTable(std::span<const std::uint8_t> bytes, std::size_t limit)
{
    std::size_t count = std::min<std::size_t>(BigEndianAt(bytes, 2, 2), limit);
    std::vector<AttachmentItem> items(count);
    for (std::size_t k = 0; k < count; ++k) {
        std::size_t at = kTableStart + kItemBytes * k;
        items[k].number = std::uint16_t(BigEndianAt(bytes, at, 2));
        items[k].offset = BigEndianAt(bytes, at + 6, 4);
        items[k].size = BigEndianAt(bytes, at + 10, 4);
        items[k].status = std::uint16_t(BigEndianAt(bytes, at + 14, 2));
    }
    return items;
}

// Hands the first entry for this layer, matched by address, to the caller and removes it, so a
// cached reply is used once.
std::unique_ptr<CAttachmentCacheEntry> CMapData::TakeCachedAttachment(CMapLayer& layer)
{
    auto found = std::find_if(attachmentCache_.begin(), attachmentCache_.end(),
        [&](const auto& entry) { return entry->layer == &layer; });
    if (found == attachmentCache_.end())
        return nullptr;
    // The entry is moved out before the erase, which would otherwise destroy it.
    std::unique_ptr<CAttachmentCacheEntry> entry = std::move(*found);
    attachmentCache_.erase(found);
    return entry;
}

void CMapData::ClearAttachmentCache()
{
    attachmentCache_.clear();
}

// The batch starts with the layer itself and adds matching layers that come later in the map's
// order; earlier ones are not considered. A layer that is not in the map gives an empty batch.
std::vector<CMapLayer*> CMapData::CollectSameSource(CMapLayer& layer)
{
    std::vector<CMapLayer*> layers = GetLayers();
    auto at = std::find(layers.begin(), layers.end(), &layer);
    if (at == layers.end())
        return {};
    std::vector<CMapLayer*> batch = {&layer};
    for (auto later = at + 1; later != layers.end(); ++later) {
        CMapLayer& other = **later;
        auto cached = std::find_if(attachmentCache_.begin(), attachmentCache_.end(),
            [&](const auto& entry) { return entry->layer == &other; });
        // A layer with a reply still waiting is not requested again, unless that reply was a 401.
        bool free = cached == attachmentCache_.end() || (*cached)->status == kStatusUnauthorized;
        // The pictureStored settings must agree because one value, taken from the first layer,
        // decides the area and the request form for the whole batch.
        if (TextEqualsIgnoringCase(other.GetDataLinkName(), layer.GetDataLinkName())
            && other.GetSettings().pictureStored == layer.GetSettings().pictureStored && other.IsVisible()
            && other.NeedsReload() && free)
            batch.push_back(&other);
    }
    return batch;
}

void CMapData::AppendCoordinateSystemText(std::string& text) const
{
    const CProjectionSettings& s = header_->settings;
    text += " COORDSYS '" + s.key + "' PROJECTION '" + s.projectionKey + "' UNIT '" + s.unitName + "' ";
    const double numbers[] = {s.originLongitude, s.originLatitude, s.falseEasting, s.falseNorthing,
        s.scaleReduction, s.unitScale, s.mapScale, s.combinedScale};
    for (std::size_t i = 0; i < std::size(numbers); ++i)
        text += (i ? std::string(kListSeparator) : std::string()) + Number(numbers[i]);
    // Trailing zero parameters are dropped while zeros between others stay, as position matters:
    // 30, 0, 60, 0, 0 is written as ",30.,0.,60.".
    std::size_t used = s.parameters.size();
    while (used > 0 && s.parameters[used - 1] == 0)
        --used;
    for (std::size_t i = 0; i < used; ++i)
        text += std::string(kListSeparator) + Number(s.parameters[i]);
    text += " ELLIPSOID '" + s.ellipsoidName + "'" + std::string(kListSeparator) + Number(s.a)
        + std::string(kListSeparator) + Number(s.b);
}

// The batch must not be empty, since its first layer supplies the location. Stored pictures ask
// for the whole extent, others for the visible part of it; without a view the area is four zeros.
void CMapData::BuildAttachmentRequest(
    const std::vector<CMapLayer*>& batch, std::string& location, std::string& text, bool storedPicture)
{
    location = batch.front()->GetDataLinkName();
    double area[4] = {};
    IMapView* view = FindView();
    if (view && storedPicture) {
        view->GetExtentRect(area);
    } else if (view) {
        double extent[4] = {};
        view->GetExtentRect(extent);
        view->GetVisibleWorldRect(area);
        bool overlap
            = area[0] <= extent[2] && extent[0] <= area[2] && area[1] <= extent[3] && extent[1] <= area[3];
        // An extent of 0 to 100 and a view of 50 to 150 give 50 to 100. Without overlap the
        // visible rectangle is sent unclipped, as clipping would turn it inside out.
        if (overlap) {
            area[0] = std::max(area[0], extent[0]);
            area[1] = std::max(area[1], extent[1]);
            area[2] = std::min(area[2], extent[2]);
            area[3] = std::min(area[3], extent[3]);
        }
    }
    text = "MAP '" + fileName_ + "' AREA ";
    for (int i = 0; i < 4; ++i)
        text += (i ? std::string(kListSeparator) : std::string()) + Number(area[i]);
    text += " END";
    AppendCoordinateSystemText(text);
    std::string version;
    if (IMapApp* app = GetMapModelServices().app)
        app->GetVersionString("ProductVersion", version);
    text += " VERSION " + version;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        std::string layerText;
        // The index passed here is the layer's place in the batch, the same order in which
        // RequestAttachments assigns the reply's items.
        batch[i]->BuildRequestText(int(i), layerText, storedPicture ? 1 : 0);
        text += layerText;
    }
    // This comes last because it works on the complete request text.
    if (IDataSourceServices* dataSource = GetMapModelServices().dataSource)
        text = dataSource->ScrambleRequestText(text);
}

int CMapData::RequestAttachments(const std::vector<CMapLayer*>& batch)
{
    if (batch.empty())
        return 0;
    std::vector<CAttachmentCacheEntry*> entries;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        auto entry = std::make_unique<CAttachmentCacheEntry>(batch[i]);
        entries.push_back(entry.get());
        // Entries go in before anything can fail, so a failed request still leaves one per layer.
        // They are placed ahead of older ones in batch order (A, B before an old X), so a search
        // from the front meets the newest first. The raw pointers stay valid because the vector
        // moves the owners, not the entries.
        attachmentCache_.insert(attachmentCache_.begin() + std::ptrdiff_t(i), std::move(entry));
    }
    if (!batch.front()->NamesDataServer()) {
        for (CAttachmentCacheEntry* entry : entries)
            entry->status = CAttachmentCacheEntry::kNoServer;
        return 0;
    }
    std::string location, text;
    BuildAttachmentRequest(batch, location, text, batch.front()->GetSettings().pictureStored != 0);
    IMainFrame* frame = GetMainFrame();
    if (!frame)
        return 0;
    std::string local;
    bool temporary = false;
    std::span<const std::uint8_t> body(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    if (frame->FetchToLocalFile(location, local, temporary, body, kTransferReload) != kTransferData)
        return 0;
    std::string reply = local;
    std::string expanded;
    ITempFileRegistry* temp = GetMapModelServices().tempFiles;
    // The expanded copy is used only when decompression returns 0; otherwise the fetched file
    // itself is read as the reply.
    if (temp && temp->CreateTempFile(expanded) && frame->DecompressFile(local, expanded, false) == 0)
        reply = expanded;
    std::ifstream probe(reply, std::ios::binary);
    if (!probe)
        return 0;
    std::vector<AttachmentItem> items
        = ReadAttachmentTable(ReadFilePrefix(reply, AttachmentTableBytes(batch.size())), batch.size());
    // The items never outnumber the entries, because the table was capped at the batch size. With
    // fewer items, the remaining entries keep their initial state.
    for (std::size_t k = 0; k < items.size(); ++k) {
        entries[k]->fileName = reply;
        entries[k]->offset = items[k].offset;
        entries[k]->size = items[k].size;
        entries[k]->number = items[k].number;
        entries[k]->status = items[k].status;
    }
    return 1;
}

// An error reply's document: shown as a message when it is one, else handed to the shell.
void CMapData::ShowReplyDocument(const CAttachmentCacheEntry& entry)
{
    if (entry.fileName.empty() || entry.size == 0)
        return;
    std::ifstream in(entry.fileName, std::ios::binary);
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    // An offset at or past the end leaves nothing to show; past this test at least one byte
    // remains, so the subtraction below stays positive.
    if (!in || std::streamoff(entry.offset) >= length)
        return;
    // The size comes from the server: never read past the file.
    const std::size_t count = std::size_t(std::min<std::streamoff>(entry.size, length - entry.offset));
    std::string bytes(count, '\0');
    in.seekg(entry.offset);
    in.read(bytes.data(), std::streamsize(count));
    bytes.resize(std::size_t(std::max<std::streamsize>(in.gcount(), 0)));
    std::string copy;
    ITempFileRegistry* temp = GetMapModelServices().tempFiles;
    IDataSourceServices* dataSource = GetMapModelServices().dataSource;
    if (bytes.empty() || !temp || !temp->CreateTempFile(copy) || !dataSource || !GetMainFrame())
        return;
    // The unnamed stream is closed at the end of this statement, so the copy is complete on disk
    // before ShowReplyError opens it.
    std::ofstream(copy, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    if (dataSource->ShowReplyError(copy, kExclamationIcon) == 1)
        dataSource->OpenDocumentWithAssociatedProgram(std::string(kLocalFilePrefix) + copy, true);
}

AttachmentReply CMapData::FetchAttachment(CMapLayer& layer)
{
    std::unique_ptr<CAttachmentCacheEntry> entry = TakeCachedAttachment(layer);
    // Each call collects the batch anew, so layers whose cached reply was a 401 can join the
    // second request.
    auto request = [&] {
        RequestAttachments(CollectSameSource(layer));
        entry = TakeCachedAttachment(layer);
    };
    if (!entry)
        request();
    // Credentials are demanded once: if the layer already asks for them, or the second attempt is
    // refused too, the 401 goes on to the error handling below.
    if (entry && entry->status == kStatusUnauthorized && !layer.GetSettings().askForCredentials) {
        entry.reset();
        layer.RequireCredentials();
        request();
    }
    // RequestAttachments leaves an entry for any non-empty batch, so this is reached when the
    // layer is not in the map's list.
    if (!entry)
        return {CAttachmentCacheEntry::kNoReply, {}, 0, 0};
    if (entry->status == kStatusOk)
        return {kStatusOk, entry->fileName, entry->offset, entry->size};
    ShowReplyDocument(*entry);
    return {entry->status, {}, 0, 0};
}
