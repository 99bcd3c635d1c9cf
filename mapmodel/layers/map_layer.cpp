/*
 * Holds what map layers have in common: choosing the classification for the current view, loading
 * the layer's picture, and answering picking, legend and label style queries. Render asks
 * NeedsReload whether the features in memory still serve the view; if not, LoadAndDrawPicture
 * empties the layer, opens a stored or fetched picture and interprets it while drawing.
 * DrawRenderStep then draws what is left to draw. The loaded area and the names of the
 * classification's data are remembered, and the next NeedsReload compares them with the view.
 */
#include "mapmodel/layers/map_layer.h"

#include "graphics/cgm/cgm_reader.h"
#include "graphics/hit_list.h"
#include "graphics/pick_region.h"
#include "mapmodel/label_style.h"
#include "mapmodel/layers/layer_legend.h"
#include "mapmodel/layers/layer_map_context.h"
#include "mapmodel/layers/layer_object_index.h"
#include "mapmodel/layers/layer_symbol_library.h"
#include "mapmodel/map_feature.h"
#include "mapmodel/records/stream_cgm_reader.h"
#include "mapmodel/services/map_services.h"
#include "mapmodel/storage_exception.h"
#include "mapmodel/text_compare.h"
#include "platform/storage/compound_storage.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kStatusOk = 200;
constexpr int kStatusUnauthorized = 401;

std::string LoadingMessage(std::string_view layerName)
{
    return "Loading layer " + std::string(layerName) + "...";
}

// Taking the getter as a member pointer lets one helper read both the map's extent and the visible
// area. In the result, elements 0 and 1 are the smaller x and y, 2 and 3 the larger.
MapRect ReadRect(void (IMapView::*get)(double[4]), IMapView& view)
{
    MapRect r {};
    (view.*get)(r.data());
    return r;
}

bool Overlaps(const MapRect& v, const MapRect& m)
{
    // The comparisons are strict, so rectangles that only touch count as overlapping.
    return !(m[2] < v[0] || v[2] < m[0] || m[3] < v[1] || v[3] < m[1]);
}

// The two rectangles must overlap: clipping 0 to 5 against 8 to 10 would give 8 to 5, a rectangle
// turned inside out. Callers therefore test Overlaps first.
MapRect ClippedTo(MapRect v, const MapRect& m)
{
    v[0] = std::max(v[0], m[0]);
    v[1] = std::max(v[1], m[1]);
    v[2] = std::min(v[2], m[2]);
    v[3] = std::min(v[3], m[3]);
    return v;
}

bool Covers(const MapRect& l, const MapRect& v)
{
    // Equal edges count as covered, so a view that matches the loaded area exactly causes no new
    // load.
    return !(l[0] > v[0] || l[2] < v[2] || l[1] > v[1] || l[3] < v[3]);
}

// Clears the information pane when loading ends, however it ends.
class InfoTextScope {
public:
    explicit InfoTextScope(IMainFrame& frame, std::string_view layerName)
    {
        frame.SetInfoText0(LoadingMessage(layerName));
    }
    ~InfoTextScope()
    {
        // The frame is looked up again instead of being kept, because it may have gone while the
        // picture was loading.
        if (IMainFrame* frame = GetMainFrame())
            frame->SetInfoText0({});
    }
    InfoTextScope(const InfoTextScope&) = delete;
    InfoTextScope& operator=(const InfoTextScope&) = delete;
};

// Removes the last UTF-8 character (its continuation bytes and its first byte).
void PopLastCharacter(std::string& text)
{
    // Continuation bytes have 10 as their top bits. For C3 A9, the loop removes A9 and stops at
    // C3, which the step after it removes.
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
        text.pop_back();
    if (!text.empty())
        text.pop_back();
}

} // namespace

CMapLayer::CMapLayer()
    : classifications_(std::make_unique<CClassificationList>())
    , objectIndex_(std::make_unique<CLayerObjectIndex>(*this, this))
{
}

CMapLayer::~CMapLayer()
{
    // Features may refer to the library's symbols: they go first.
    DeleteAll();
}

void CMapLayer::SetSymbolLibrary(std::unique_ptr<CLayerSymbolLibrary> library)
{
    // The former library is destroyed here, so no feature may still refer to its symbols at this
    // point.
    symbolLibrary_ = std::move(library);
}

// ---- queries --------------------------------------------------------------------------------

IMapView* CMapLayer::View() const
{
    return map_ ? map_->FindView() : nullptr;
}

IMapView* CMapLayer::GetDocumentView()
{
    return View();
}

// Mode 0 takes the first classification whatever the view shows, mode 1 chooses by the view's
// scale, and other modes by the visible width. Without a view, these last give null, which also
// makes the layer invisible.
CClassification* CMapLayer::CurrentClassification() const
{
    const CClassificationList& list = *classifications_;
    if (settings_.selectionMode == 0)
        return list.GetAt(0);
    IMapView* view = View();
    if (!view)
        return nullptr;
    if (settings_.selectionMode == 1)
        return list.FindForScale(view->GetScale(0));
    return list.FindForScale(view->GetVisibleWidth());
}

int CMapLayer::IsVisible() const
{
    // In mode 0 the layer can be visible without a classification; in the other modes zooming
    // alone can hide or show it.
    return CGraphicLayer::IsVisible() && (settings_.selectionMode == 0 || CurrentClassification()) ? 1 : 0;
}

int CMapLayer::IsSelectable() const
{
    return CGraphicLayer::IsSelectable() && IsVisible() ? 1 : 0;
}

bool CMapLayer::CanShow()
{
    return settings_.selectionMode == 0 || CurrentClassification();
}

bool CMapLayer::HasClassificationForMode(bool flag, int mode)
{
    if (!flag || mode == 0)
        return flag;
    const std::int32_t saved = settings_.selectionMode;
    // CurrentClassification reads the mode from the settings, so the mode asked about is put there
    // for the length of the query and the saved one is restored before returning.
    settings_.selectionMode = mode;
    const bool found = CurrentClassification() != nullptr;
    settings_.selectionMode = saved;
    return found;
}

CSymbolDefinition* CMapLayer::FindSymbol(std::string_view name)
{
    return symbolLibrary_ ? symbolLibrary_->Find(name) : nullptr;
}

CLabelStyle* CMapLayer::GetCurrentLabelStyle()
{
    CClassification* classification = CurrentClassification();
    if (!classification || !classification->IsLabelingOn())
        return nullptr;
    CLabelStyle* style = classification->GetLabelStyle();
    IMapView* view = View();
    if (!style || !view)
        return nullptr;
    // A style outside its scale range is reported as no style, so callers need to test only for
    // null.
    return style->IsInScaleRange(view->GetScale(0)) ? style : nullptr;
}

float CMapLayer::SymbolSizeInView(float size, bool followView)
{
    return StyleLengthToWorld(View(), size, followView);
}

bool CMapLayer::IsNameInUse(std::optional<std::string_view> name)
{
    // Without a name the layer's own name is tested against the others; the layer itself is passed
    // over in the loop, or it would find its own name.
    const std::string_view tested = name ? *name : std::string_view(settings_.name);
    if (!map_)
        return false;
    for (CMapLayer* layer : map_->GetLayers())
        if (layer != this && TextEqualsIgnoringCase(layer->settings_.name, tested))
            return true;
    return false;
}

// ---- drawing and picking --------------------------------------------------------------------

void CMapLayer::Draw(CGraphicsDevice& device, CDrawObserver* observer, bool clip)
{
    CGraphicLayer::Draw(device, observer, clip);
}

void CMapLayer::Render(CGraphicsDevice& device, CDrawObserver* observer, bool clip)
{
    if (!IsVisible() || !IsReadyToRender())
        return;
    // The answer is taken before loading, because a successful load changes it. It stays true
    // after a failed load as well, so overrides of DrawRenderStep must not read it as proof that
    // features exist.
    const bool pictureDrawn = NeedsReload();
    if (pictureDrawn)
        LoadAndDrawPicture(device, observer);
    DrawRenderStep(device, observer, clip, pictureDrawn);
}

void CMapLayer::DrawRenderStep(CGraphicsDevice& device, CDrawObserver* observer, bool clip, bool pictureDrawn)
{
    // The picture is drawn while it is being interpreted, so a second drawing is needed only when
    // nothing was loaded in this pass.
    if (!pictureDrawn)
        Draw(device, observer, clip);
}

CMapFeature* CMapLayer::HitTest(const CPickRegion& region)
{
    // Visibility is enough here, whereas the two collecting methods below also require the layer
    // to be selectable.
    if (!IsVisible())
        return nullptr;
    FloatRect box {};
    region.GetBoundingBox(box);
    return objectIndex_->LastFeatureMeeting(
        box, [&region](const CMapFeature& feature) { return feature.HitTest(region); });
}

void CMapLayer::CollectHits(const CPickRegion& region, CHitList& hits)
{
    if (!IsSelectable())
        return;
    objectIndex_->ForEachHit(
        region, false, [&](const CLayerObjectIndex::Place& place, bool) { hits.Add(place.object, this); },
        [](std::size_t) {});
}

void CMapLayer::CollectFeatureHits(const CPickRegion& region, CFeatureHits& hits)
{
    if (!IsSelectable())
        return;
    // The features that report to this layer are its own; others are counted in their owner's.
    objectIndex_->ForEachHit(
        region, true,
        [&](const CLayerObjectIndex::Place& place, bool reported) {
            // The cast gives null when the owner is not a map layer, and that null is passed on
            // with the feature.
            hits.Add(place.feature, reported ? this : dynamic_cast<CMapLayer*>(place.feature->GetOwner()));
        },
        [&](std::size_t most) { hits.ExpectAtMost(most); });
}

void CMapLayer::OnFeatureBoxChanged(const CMapFeature& feature)
{
    objectIndex_->OnBoxChanged(feature);
}

bool CMapLayer::NeedsReload()
{
    if (!loadState_.loaded)
        return true;
    if (settings_.pictureStored)
        return false; // a stored picture covers the whole map and is read once
    IMapView* view = View();
    if (!view)
        return false;
    const MapRect extent = ReadRect(&IMapView::GetExtentRect, *view);
    MapRect visible = ReadRect(&IMapView::GetVisibleWorldRect, *view);
    if (!Overlaps(visible, extent))
        return false;
    // Only the part of the view that lies on the map has to be covered. With a map from 0 to 100
    // and 0 to 50 loaded, a view from -20 to 40 is clipped to 0 to 40 and needs nothing; one from
    // 20 to 60 causes a load.
    if (!Covers(loadedExtent_, ClippedTo(visible, extent)))
        return true;
    const CClassification* c = CurrentClassification();
    // Features loaded for a classification also serve an unclassified drawing, so switching to
    // that keeps them.
    if (!c || c->GetKind() == CClassification::kUnclassified)
        return false;
    // Kind 0 is recorded for a picture loaded without a classification, so the first classified
    // drawing after it loads again without comparing names.
    if (loadState_.recordedKind == 0)
        return true;
    // Only the source of the values is compared; a change of styles alone does not cause a load.
    return !TextEqualsIgnoringCase(c->GetDataSourceName(), loadState_.recordedDataSource)
        || !TextEqualsIgnoringCase(c->GetTableName(), loadState_.recordedTable)
        || !TextEqualsIgnoringCase(c->GetKeyColumnName(), loadState_.recordedKeyColumn)
        || !TextEqualsIgnoringCase(c->GetValueColumnName(), loadState_.recordedValueColumn);
}

CDeviceTransform CMapLayer::PictureTransform(const FloatRect& deviceRect)
{
    // The absolute value is needed because the rectangle comes from two mapped corners, and either
    // difference may be negative.
    double ratio
        = std::fabs((double(deviceRect.x1) - deviceRect.x0) / (double(deviceRect.y1) - deviceRect.y0));
    // A device rectangle without area keeps the picture square.
    if (!std::isfinite(ratio) || ratio <= 0)
        ratio = 1;
    // The longer side gets the whole picture space and the other is shortened in proportion: a
    // device rectangle of 400 by 200 has the ratio 2, so y runs over half the space.
    FloatRect world {0, 0, kPictureSpace, kPictureSpace};
    if (ratio < 1)
        world.x1 = float(kPictureSpace * ratio);
    else
        world.y1 = float(kPictureSpace / ratio);
    CDeviceTransform transform;
    transform.SetWorldRect(world, 1, 0);
    transform.SetDeviceRect(deviceRect, 1, 0);
    return transform;
}

bool CMapLayer::OpenReaderForLoad(
    IMapView& view, std::unique_ptr<CCgmReader>& reader, StoredPicture& stored, CDeviceTransform& transform)
{
    try {
        stored = OpenPictureStream();
    } catch (const CStorageException&) {
        // A storage that cannot be opened is treated like a layer without a stored picture, and
        // the load goes on to fetch one.
        stored = {};
    }
    int code = 0;
    FloatRect device {};
    if (stored.stream) {
        reader = std::make_unique<CStreamCgmReader>(std::move(stored.stream), &code);
        if (code != kCgmOk)
            return false;
        view.GetFloatExtent(&device.x0);
    } else {
        const MapRect extent = ReadRect(&IMapView::GetExtentRect, view);
        // A picture to be kept in the map is asked for the whole map, and is never fetched again
        // for another area: it is fitted to the whole map.
        loadedExtent_ = settings_.pictureStored ? extent : ReadRect(&IMapView::GetVisibleWorldRect, view);
        // The overlap is tested before the clipping below, which needs it. A layer outside a map
        // has nobody to ask for its picture.
        if (!Overlaps(loadedExtent_, extent) || !map_)
            return false;
        loadedExtent_ = ClippedTo(loadedExtent_, extent);
        // The request is given only this layer, so the area wanted must already be in
        // loadedExtent_.
        const AttachmentReply reply = map_->FetchAttachment(*this);
        if (reply.status == kStatusUnauthorized)
            RequireCredentials();
        // The note is raised only if it has not been passed on since the last DiscardPicture;
        // otherwise each render without a server would raise it again.
        if (reply.status == AttachmentReply::kNoServer)
            undrawableNoted_ = !undrawableTold_;
        // The frame is checked again after fetching, as it may have been closed meanwhile. An
        // unauthorized reply ends here too, after the credentials have been asked for.
        if (reply.status != kStatusOk || !GetMainFrame())
            return false;
        reader = std::make_unique<CCgmReader>(reply.localFile, &code);
        // The picture may start inside the file, in which case the reader has to be moved to it
        // before anything is interpreted.
        if (code != kCgmOk || (reply.offset != 0 && reader->Seek(reply.offset) != kCgmOk))
            return false;
        const double first[2] = {loadedExtent_[0], loadedExtent_[1]};
        const double second[2] = {loadedExtent_[2], loadedExtent_[3]};
        // Each call writes a pair of floats, x then y, so the code relies on x0, y0, x1 and y1
        // lying in this order in the rectangle.
        view.MapToSurface(first, &device.x0);
        view.MapToSurface(second, &device.x1);
    }
    transform = PictureTransform(device);
    return true;
}

void CMapLayer::LoadAndDrawPicture(CGraphicsDevice& device, CDrawObserver* observer)
{
    IMainFrame* frame = GetMainFrame();
    if (!frame)
        return;
    InfoTextScope info(*frame, GetName());
    // The old features go before the new picture is opened. A load that fails later leaves the
    // layer empty with the flag at 0, and the next Render tries again.
    DeleteAll();
    loadState_.loaded = 0;
    pictureModified_ = false;
    IMapView* view = View();
    if (!GetMainFrame() || !view)
        return;
    std::unique_ptr<CCgmReader> reader;
    StoredPicture stored;
    CDeviceTransform transform;
    if (!OpenReaderForLoad(*view, reader, stored, transform) || !GetMainFrame())
        return;
    if (InterpretPicture(*reader, device, observer, transform)) {
        // The flag and the recorded names are set only after the picture has been interpreted, so
        // a broken picture is not taken for a loaded one.
        loadState_.loaded = 1;
        RecordLoadedClassification();
    }
}

void CMapLayer::RecordLoadedClassification()
{
    const CClassification* c = CurrentClassification();
    loadState_.recordedKind = c ? c->GetKind() : 0;
    loadState_.recordedDataSource = c ? c->GetDataSourceName() : std::string();
    loadState_.recordedTable = c ? c->GetTableName() : std::string();
    loadState_.recordedKeyColumn = c ? c->GetKeyColumnName() : std::string();
    loadState_.recordedValueColumn = c ? c->GetValueColumnName() : std::string();
}

void CMapLayer::DiscardPicture()
{
    // The features stay in memory for now; clearing the flag makes the next Render load again, and
    // that load deletes them.
    loadState_.loaded = 0;
    pictureFile_.clear();
    pictureStorage_.clear();
    undrawableNoted_ = undrawableTold_ = false;
}

bool CMapLayer::TakeUndrawableNote()
{
    if (!undrawableNoted_)
        return false;
    // The note is handed out once: this call gives true, the next false, and the told flag keeps
    // it from being raised again.
    undrawableNoted_ = false;
    undrawableTold_ = true;
    return true;
}

// ---- legend ---------------------------------------------------------------------------------

int CMapLayer::GetLegendHeight(int maximumRows, int rowHeight)
{
    const CClassification* c = IsVisible() ? CurrentClassification() : nullptr;
    if (!c)
        return 0;
    if (c->GetKind() == CClassification::kUnclassified)
        return rowHeight;
    // Twelve classes with at most 10 rows of height 16 take 160; an unclassified layer takes one
    // row however many items it has.
    return rowHeight * std::min(maximumRows, c->GetItemCount());
}

void CMapLayer::TruncateTextToWidth(std::string& text, ITextDevice& device, int width)
{
    std::string kept = text;
    // The width is measured with the ellipsis included, and a text that fits at once is left
    // unchanged. Each round shortens kept, not text, so the ellipsis is never cut or doubled:
    // Roads becomes Road and then Roa, each with the ellipsis. If even the ellipsis is too wide,
    // the loop ends with it alone.
    while (!kept.empty() && device.GetTextWidth(text) > width) {
        PopLastCharacter(kept);
        text = kept + std::string(kEllipsis);
    }
}

int CMapLayer::DrawLegend(ILegendTextDevice&)
{
    // A result of 0 means that no legend was drawn; layers with a legend override this.
    return 0;
}

void CMapLayer::ReserveLabelSpace(CLabelPlacer&)
{
}

void CMapLayer::PlaceLabels(CGraphicsDevice&, CGraphicLayer&, CLabelPlacer&)
{
}

// ---- classifications and features -----------------------------------------------------------

void CMapLayer::SetClassifications(const CClassificationList& list)
{
    classifications_->Assign(list);
}

std::unique_ptr<CClassification> CMapLayer::CreateClassification()
{
    return std::make_unique<CClassification>();
}

std::unique_ptr<CMapFeature> CMapLayer::CreateFeature(
    std::optional<std::string_view> name, std::optional<std::string_view> description)
{
    return std::make_unique<CMapFeature>(name, description, this);
}

CMapFeature* CLayerChildIterator::Next()
{
    // Children that are not features are passed over here, so null means the end of the layer and
    // not a child of another type.
    while (CGraphicObject* object = CGraphicLayerIterator::Next())
        if (auto* feature = dynamic_cast<CMapFeature*>(object))
            return feature;
    return nullptr;
}
