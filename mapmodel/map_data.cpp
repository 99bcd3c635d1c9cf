/*
 * Owns an open map's header, layers, links and entries, and runs the drawing passes over its
 * layers. Open clears the old map before reading a new one. Draw renders the layers in list order,
 * then places labels, drops the attachment cache and reports layers that could not be drawn.
 * Labels placed by that pass stay in labelLayer_, where DrawFromMemory finds them. Setters store
 * copies, and getters lend pointers to objects the map still owns.
 */
#include "mapmodel/map_data.h"

#include "graphics/window_surface.h"
#include "mapmodel/label_placement.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/map_data_messages.h"
#include "mapmodel/map_feature.h"
#include "mapmodel/services/app_services.h"
#include "mapmodel/services/draw_progress_monitor.h"
#include "mapmodel/services/map_services.h"

#include <QString>

#include <filesystem>

namespace {

// One layer of the map as the label pass sees it.
class LayerInLabelPass : public ILabelPassLayer {
public:
    // Binds the device and the label layer to each map layer, since the label pass itself hands
    // over only a placer. The references are not owned, so a wrapper must not outlive the
    // DrawLabels call that makes it.
    LayerInLabelPass(CMapLayer& layer, CGraphicsDevice& device, CGraphicLayer& labels)
        : layer_(layer)
        , device_(device)
        , labels_(labels)
    {
    }

    bool IsVisible() const override { return layer_.IsVisible() != 0; }
    void ReserveLabelSpace(CLabelPlacer& placer) override { layer_.ReserveLabelSpace(placer); }
    void PlaceLabels(CLabelPlacer& placer) override { layer_.PlaceLabels(device_, labels_, placer); }

private:
    CMapLayer& layer_;
    CGraphicsDevice& device_;
    CGraphicLayer& labels_;
};

template <class T> int ReplaceWithCopies(std::vector<std::unique_ptr<T>>& owned, const std::vector<T*>& given)
{
    // The copies are finished before the old objects are freed, so the given pointers may refer to
    // the very objects being replaced. A null pointer among them is not allowed, as each is
    // dereferenced.
    std::vector<std::unique_ptr<T>> copies;
    for (const T* item : given)
        copies.push_back(std::make_unique<T>(*item));
    owned = std::move(copies);
    return 1;
}

template <class T> void AppendOwned(const std::vector<std::unique_ptr<T>>& owned, std::vector<T*>& out)
{
    // Appends to out without clearing it; the pointers hold only until the entries are replaced or
    // cleared.
    for (const auto& item : owned)
        out.push_back(item.get());
}

// "A, B and C".
std::string NameList(const std::vector<std::string>& names)
{
    std::string list;
    // The first name is tested before the last, so a single name gets no joining word; two give "A
    // and B".
    for (std::size_t i = 0; i < names.size(); ++i)
        list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return list;
}

std::string UndrawableLayersMessage(const std::vector<std::string>& names)
{
    if (names.size() == 1)
        return "Layer " + names[0]
            + " cannot be drawn: it keeps no picture for the map's coordinate system and names no data server"
              " to draw one.";
    return "Layers " + NameList(names)
        + " cannot be drawn: they keep no pictures for the map's coordinate system and name no data server"
          " to draw them.";
}

} // namespace

CMapData::CMapData(IMapDocument* document, IMapMessages* messages)
    : document_(document)
    , messages_(messages)
    , labelLayer_(std::make_unique<CGraphicLayer>())
    , spatialIndex_(std::make_unique<CSpatialIndex>())
{
}

CMapData::~CMapData()
{
    // Cache entries point to layers without owning them, so they go before Clear deletes the
    // layers.
    ClearAttachmentCache();
    Clear();
}

void CMapData::Open(const std::string& fileName, const std::string& temporaryName)
{
    Clear();
    fileName_ = fileName;
    temporaryName_ = temporaryName;
    header_ = std::make_unique<MapHeader>();
    ReadFile(temporaryName);
    // Set only once ReadFile has returned; if it throws, the flag keeps the 0 that Clear gave it.
    loaded_ = 1;
}

StorageResult<std::shared_ptr<CompoundStorage>> CMapData::OpenPictureFile(const std::string& path)
{
    return pictureFile_.Open(path);
}

void CMapData::DeleteTemporaryCopy()
{
    pictureFile_.Forget();
    if (!temporaryName_.empty()) {
        // The error_code form reports failure without throwing, so a copy that cannot be deleted
        // does not stop Clear or the destructor.
        std::error_code ignored;
        std::filesystem::remove(temporaryName_, ignored);
    }
    temporaryName_.clear();
}

void CMapData::Clear()
{
    loaded_ = 0;
    DeleteTemporaryCopy();
    fileName_.clear();
    header_.reset();
    DeleteAll();
    labelLayer_->DeleteAll();
    linkDefinitions_.clear();
    accessEntries_.clear();
    commandEntries_.clear();
}

void CMapData::SetHeader(const MapHeader& header)
{
    header_ = std::make_unique<MapHeader>(header);
}

void CMapData::Draw(CWindowSurface* surface, CDrawProgressMonitor* monitor, bool flag)
{
    IMainFrame* frame = GetMainFrame();
    if (!frame || !header_ || !surface)
        return;
    frame->SetInfoText0("Drawing " + header_->title + "...");
    surface->SetScreenTarget(0);
    CLayerIterator layers(*this);
    while (CMapLayer* layer = layers.Next()) {
        layer->Render(*surface, monitor, flag);
        // A stop ends only this loop; the label pass and the closing steps still follow.
        if (!LabelPassMayGoOn())
            break;
    }
    DrawLabels(*surface, monitor);
    if (monitor && monitor->GetObjectCount() > 0)
        surface->BlitToWindow(nullptr);
    // Done only after the last layer has rendered, since one reply can hold pictures for several
    // layers.
    ClearAttachmentCache();
    TellUndrawableLayers();
    surface->SetScreenTarget(1);
    // The frame is asked for again because the earlier pointer may no longer hold after the
    // drawing.
    if (IMainFrame* after = GetMainFrame())
        after->SetInfoText0("");
}

void CMapData::DrawFromMemory(CGraphicsDevice& device, CDrawObserver* observer, bool clip)
{
    DrawLayers(device, observer, clip);
    labelLayer_->Draw(device, observer, clip);
}

bool CMapData::DrawLabels(CGraphicsDevice& device, CDrawProgressMonitor* monitor)
{
    labelLayer_->DeleteAll();
    std::vector<LayerInLabelPass> wrapped;
    for (CMapLayer* layer : GetLayers())
        wrapped.emplace_back(*layer, device, *labelLayer_);
    // Addresses are taken in a second loop because the vector may move its elements while it
    // grows, which would leave earlier addresses dangling.
    std::vector<ILabelPassLayer*> pass;
    for (auto& layer : wrapped)
        pass.push_back(&layer);
    // Each placed label is reported to the monitor, whose answer may cancel the pass.
    const auto report = [monitor, this](LabelQuad quad) {
        return monitor ? monitor->AddQuadBounds({quad[0], quad[1], quad[2], quad[3]}, *labelLayer_) : 0;
    };
    return RunLabelPass(pass, *spatialIndex_, report);
}

CMapFeature* CMapData::HitTest(const CPickRegion& region)
{
    CLayerIterator layers(*this);
    // Draw paints the tail last, so going backwards finds the topmost layer's feature first.
    layers.ResetToTail();
    while (CMapLayer* layer = layers.Previous())
        if (CMapFeature* hit = layer->HitTest(region))
            return hit;
    return nullptr;
}

void CMapData::CollectFeatureHits(const CPickRegion& region, CFeatureHits& hits)
{
    CLayerIterator layers(*this);
    while (CMapLayer* layer = layers.Next())
        layer->CollectFeatureHits(region, hits);
}

int CMapData::Compare(const CGraphicLayer& a, const CGraphicLayer& b) const
{
    // The base order decides first and names only break ties, ignoring case: "Roads" and "roads"
    // give 0. Converting from UTF-8 lets letters beyond ASCII compare without case too.
    if (int order = CSortedObjectList::Compare(a, b))
        return order;
    QString left = QString::fromUtf8(a.GetName().data(), static_cast<qsizetype>(a.GetName().size()));
    QString right = QString::fromUtf8(b.GetName().data(), static_cast<qsizetype>(b.GetName().size()));
    int names = left.compare(right, Qt::CaseInsensitive);
    return names < 0 ? -1 : names > 0 ? 1 : 0;
}

void CMapData::InsertLayer(std::unique_ptr<CMapLayer> layer)
{
    // The map is set first because Insert takes the ownership away and leaves this pointer empty.
    layer->SetMap(this);
    Insert(std::move(layer));
}

int CMapData::FindLinkDefinitions(
    const std::vector<std::string>& layerNames, std::vector<CLinkDefinition*>& out) const
{
    int count = 0;
    for (const auto& definition : linkDefinitions_)
        if (definition->AppliesToAny(layerNames)) {
            out.push_back(definition.get());
            ++count;
        }
    return count;
}

void CMapData::GetAccessEntries(std::vector<CAccessEntry*>& out) const
{
    AppendOwned(accessEntries_, out);
}

void CMapData::GetCommandEntries(std::vector<CCommandEntry*>& out) const
{
    AppendOwned(commandEntries_, out);
}

int CMapData::SetLinkDefinitions(const std::vector<CLinkDefinition*>& definitions)
{
    return ReplaceWithCopies(linkDefinitions_, definitions);
}

int CMapData::SetAccessEntries(const std::vector<CAccessEntry*>& entries)
{
    return ReplaceWithCopies(accessEntries_, entries);
}

int CMapData::SetCommandEntries(const std::vector<CCommandEntry*>& entries)
{
    return ReplaceWithCopies(commandEntries_, entries);
}

IMapView* CMapData::FindView()
{
    return document_ ? document_->FindView() : nullptr;
}

std::vector<CMapLayer*> CMapData::GetLayers()
{
    std::vector<CMapLayer*> layers;
    CLayerIterator it(*this);
    while (CMapLayer* layer = it.Next())
        layers.push_back(layer);
    return layers;
}

void CMapData::TellUndrawableLayers()
{
    // The names are gathered first so that several layers end in one message, not one each.
    std::vector<std::string> names;
    for (CMapLayer* layer : GetLayers())
        if (layer->TakeUndrawableNote())
            names.push_back(layer->GetSettings().name);
    if (!names.empty())
        ShowWarning(UndrawableLayersMessage(names));
}

void CMapData::ShowWarning(const std::string& text)
{
    if (messages_)
        messages_->Show(0, text, IMapMessages::kOk);
}

CMapLayer* CLayerIterator::Next()
{
    // The cast is unchecked, so the list must hold nothing but CMapLayer objects; InsertLayer
    // accepts no others.
    return static_cast<CMapLayer*>(CSortedObjectListIterator::Next());
}

CMapLayer* CLayerIterator::Previous()
{
    return static_cast<CMapLayer*>(CSortedObjectListIterator::Previous());
}
