// CMapLayer: one layer of a map, a named and drawable list of map features with the layer's
// settings, its data link, its classifications (the legend per range of map scales) and the
// state of its picture. The picture is a CGM metafile kept in the map file or fetched from the
// layer's data source; it is loaded lazily when the layer is drawn and no longer fits the
// visible area or the classification in use, and turned into features while they are drawn.
// The layer kinds (layer_factory.h) derive from it.
#pragma once

#include "graphics/device_transform.h"
#include "graphics/graphic_layer.h"
#include "mapmodel/classification.h"
#include "mapmodel/feature_hits.h"
#include "mapmodel/layers/feature_layer.h"
#include "mapmodel/layers/layer_settings.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CCgmWriter;
class CCgmReader;
class CLabelPlacer;
class CHitList;
class CLabelStyle;
class CLayerObjectIndex;
class CLayerSymbolLibrary;
class CMapFeature;
class CPickRegion;
class ILegendTextDevice;
class ITextDevice;
class CompoundStorage;
class CompoundStream;
class ILayerMapContext;

// Whether a picture is loaded, and for which classification.
struct LayerLoadState {
    std::int32_t loaded = 0;
    std::int32_t recordedKind = 0; // 0 also when the picture was made without a classification
    std::string recordedDataSource;
    std::string recordedTable;
    std::string recordedKeyColumn;
    std::string recordedValueColumn;
};

// A rectangle of map coordinates: x0, y0, x1, y1.
using MapRect = std::array<double, 4>;

// The layer's stored picture, opened: the caller holds all three while it reads.
struct StoredPicture {
    std::shared_ptr<CompoundStorage> root; // shared with the map, which may keep it open
    std::unique_ptr<CompoundStorage> layerStorage;
    std::unique_ptr<CompoundStream> stream;
};

class CMapLayer : public CGraphicLayer, public IFeatureLayer {
public:
    // The longer side of a picture's coordinate space.
    static constexpr float kPictureSpace = 32767.0f;
    // Shortened legend texts end with it; legends that do not fit show it in a row of its own.
    static constexpr std::string_view kEllipsis = "...";

    CMapLayer();
    ~CMapLayer() override;
    static std::unique_ptr<CMapLayer> CreateObject() { return std::make_unique<CMapLayer>(); }

    ILayerMapContext* GetMap() const { return map_; }
    void SetMap(ILayerMapContext* map) { map_ = map; }
    const LayerSettings& GetSettings() const { return settings_; }
    const LayerDataLink& GetDataLink() const { return dataLink_; }
    const LayerLoadState& GetLoadState() const { return loadState_; }
    CClassificationList& GetClassifications() { return *classifications_; }
    const CClassificationList& GetClassifications() const { return *classifications_; }
    CLayerSymbolLibrary* GetSymbolLibrary() const { return symbolLibrary_.get(); }
    void SetSymbolLibrary(std::unique_ptr<CLayerSymbolLibrary> library);
    const MapRect& GetLoadedExtent() const { return loadedExtent_; }
    const std::string& GetPictureFile() const { return pictureFile_; }
    const std::string& GetPictureStorage() const { return pictureStorage_; }

    // ---- queries
    int IsVisible() const override;
    int IsSelectable() const override;
    // Whether a selection mode would find a classification, for the layer sheet before it applies
    // the mode: the flag itself when the flag or the mode is 0.
    bool HasClassificationForMode(bool flag, int mode);
    int GetLoadedFlag() const { return loadState_.loaded; }
    IMapView* GetDocumentView() override;
    CClassification* GetCurrentClassification() override { return CurrentClassification(); }
    CSymbolDefinition* FindSymbol(std::string_view name) override;
    // The current classification's label style while it labels and the scale is in its range.
    CLabelStyle* GetCurrentLabelStyle();
    // The data server's name; layers of one server are fetched together.
    const std::string& GetDataLinkName() const { return dataLink_.serverName; }
    // Whether a picture that is not kept can be fetched: the data link names a server.
    bool NamesDataServer() const { return !dataLink_.serverName.empty(); }
    // True once after a drawing that found the layer without a picture to draw and without a data
    // server to fetch one from; the map then says so. Not again until the picture is discarded or
    // the data link set anew.
    bool TakeUndrawableNote();
    // A length in the styles' unit as world units: constant on the screen when followView is set,
    // constant on the map otherwise.
    float SymbolSizeInView(float size, bool followView);
    // Whether another layer of the map has the name (the layer's own when none is given), in any
    // letter case.
    bool IsNameInUse(std::optional<std::string_view> name = std::nullopt);

    // ---- drawing and picking
    // Drawing from memory: the features as they are held; nothing is loaded.
    void Draw(CGraphicsDevice& device, CDrawObserver* observer, bool clip) override;
    // Drawing in the map's pass: a visible layer whose picture must be loaded is loaded and drawn
    // while it is read; then the kind's draw step follows.
    void Render(CGraphicsDevice& device, CDrawObserver* observer, bool clip);
    // The last feature hit among those whose box meets the region's; none when not visible.
    CMapFeature* HitTest(const CPickRegion& region);
    // As the graphic layer's, through the index of the features' boxes.
    void CollectHits(const CPickRegion& region, CHitList& hits) override;
    // The features that CollectHits would collect, in the same order, without the other objects.
    void CollectFeatureHits(const CPickRegion& region, CFeatureHits& hits);
    void OnFeatureBoxChanged(const CMapFeature& feature) override;
    bool NeedsReload();
    // Loads the stored or fetched picture, drawing its features while it is read.
    void LoadAndDrawPicture(CGraphicsDevice& device, CDrawObserver* observer);
    // Turns the picture into features, each drawn as it completes (picture_interpreter.cpp);
    // true when it was read to its end and the pass was not stopped.
    bool InterpretPicture(CCgmReader& reader, CGraphicsDevice& device, CDrawObserver* monitor,
        const CDeviceTransform& transform);
    // Picture coordinates to world coordinates: the device rectangle is the picture's place in
    // world coordinates; the picture's space is 32767 on its longer side, in the same aspect.
    static CDeviceTransform PictureTransform(const FloatRect& deviceRect);

    // ---- legend
    // 0 when not visible or without classification; one row for kind 0, else a row per item up
    // to the maximum.
    virtual int GetLegendHeight(int maximumRows, int rowHeight);
    // Cuts characters off the end, adding the ellipsis, until the text fits the width.
    static void TruncateTextToWidth(std::string& text, ITextDevice& device, int width);

    // ---- requests (map_layer_request.cpp)
    // The layer's part of an attachment request.
    void BuildRequestText(int index, std::string& text, int scaleFlag);

    // ---- overridden by the kinds
    virtual bool CanShow();
    virtual int DrawLegend(ILegendTextDevice& device);
    // The label pass: the space the layer's symbols keep free of labels, and the layer's labels,
    // each appended to the label layer and drawn as it is placed.
    virtual void ReserveLabelSpace(CLabelPlacer& placer);
    virtual void PlaceLabels(CGraphicsDevice& device, CGraphicLayer& labelLayer, CLabelPlacer& placer);
    // Forgets the loaded and the stored picture: the next drawing fetches it.
    virtual void DiscardPicture();
    virtual void SetClassifications(const CClassificationList& list);
    virtual std::unique_ptr<CClassification> CreateClassification();
    virtual std::unique_ptr<CMapFeature> CreateFeature(
        std::optional<std::string_view> name, std::optional<std::string_view> description);

    // ---- storage (layer_storage.cpp)
    // A new layer of the stored kind with its records, classifications and symbol library; no
    // picture is read. Throws CStorageException; a failure leaves no layer.
    static std::unique_ptr<CMapLayer> ReadFromStorage(ILayerMapContext* map, CompoundStorage& storage);
    // withPicture is set for map files: the password is stored, and the picture when it is kept
    // in the map. Throws CStorageException.
    void WriteToStorage(CompoundStorage& storage, bool withPicture);
    // Where the stored picture is; both stay empty unless the picture is kept in the map.
    void SetStorageNames(std::string_view fileName, std::string_view storageName);
    // Throws CStorageException 1, 2 or 3. The names are forgotten only when the picture is not
    // there (no compound file, no layer storage, no picture stream); a failure to read keeps them.
    StoredPicture OpenPictureStream();
    static void ReadSettingsRecord(CompoundStream& stream, LayerSettings& settings);
    static void ReadDataLinkRecord(CompoundStream& stream, LayerDataLink& link);
    void WriteSettingsRecord(CompoundStream& stream, bool withPassword);
    void WriteDataLinkRecord(CompoundStream& stream) const;
    // The layer's settings become a copy; the graphic layer's name, flags and draw order follow.
    // A picture that is to be kept in the map from now on is loaded again at the next drawing.
    void ApplyDisplaySettings(const LayerSettings& settings);
    void SetDataLink(const LayerDataLink& link);
    // After the server refused the credentials: ask again before the next request.
    void RequireCredentials();
    // The loaded features differ from the stored picture: saving writes them, not the old bytes.
    void MarkPictureModified() { pictureModified_ = true; }
    bool IsPictureModified() const { return pictureModified_; }
    // Writes the features as a whole layer picture whose picture space spans the extent.
    void WritePicture(CCgmWriter& writer, const FloatRect& extent);

protected:
    // Whether Render goes on with a visible layer; a kind with nothing to draw by says no before
    // anything is loaded.
    virtual bool IsReadyToRender() { return true; }
    // Render's step after the load, if any; pictureDrawn is set when the picture was just loaded
    // and drawn while it was read. By default the features are drawn unless they were just drawn.
    virtual void DrawRenderStep(
        CGraphicsDevice& device, CDrawObserver* observer, bool clip, bool pictureDrawn);

    CClassification* CurrentClassification() const;

private:
    // The graphic layer's fields from the settings (its description too when asked).
    void TakeSettingsIntoLayer(bool withDescription);
    IMapView* View() const;
    // The transform from the stored or the fetched picture's space to world coordinates.
    bool OpenReaderForLoad(IMapView& view, std::unique_ptr<CCgmReader>& reader, StoredPicture& stored,
        CDeviceTransform& transform);
    void RecordLoadedClassification();
    void WritePictureStream(CompoundStorage& storage);
    void WriteLoadedPicture(CompoundStorage& storage);
    bool CopyStoredPicture(CompoundStorage& storage);
    void WriteFetchedPicture(CompoundStorage& storage);
    FloatRect PictureExtent();

    ILayerMapContext* map_ = nullptr;
    LayerLoadState loadState_;
    LayerSettings settings_;
    LayerDataLink dataLink_;
    MapRect loadedExtent_ {0, 0, 1, 1};
    std::unique_ptr<CLayerSymbolLibrary> symbolLibrary_;
    std::unique_ptr<CClassificationList> classifications_;
    std::string pictureFile_;
    std::string pictureStorage_;
    bool pictureModified_ = false;
    std::unique_ptr<CLayerObjectIndex> objectIndex_;
    bool undrawableNoted_ = false;
    bool undrawableTold_ = false;
};

// Iterates one layer's features in list order, optionally only those whose box meets a
// rectangle (CGraphicLayerIterator::SetFilter).
class CLayerChildIterator : public CGraphicLayerIterator {
public:
    explicit CLayerChildIterator(const CMapLayer& layer)
        : CGraphicLayerIterator(layer)
    {
    }
    // The next feature, or none at the end.
    CMapFeature* Next();
};
