// CMapData: the content of one open map: its header, its layers in draw order, the link
// definitions, access entries and command entries stored with it, the layer of the labels placed
// by the last drawing and the spatial index of their shapes. The map document owns one for its
// whole life; the map view draws it, the layer list walks it with CLayerIterator.
#pragma once

#include "graphics/sorted_object_list.h"
#include "mapmodel/access_entry.h"
#include "mapmodel/layers/layer_map_context.h"
#include "mapmodel/layers/remote_layer.h"
#include "mapmodel/link_definition.h"
#include "mapmodel/records/map_header.h"
#include "mapmodel/records/settings_record.h"
#include "mapmodel/spatial_index.h"
#include "platform/storage/compound_file_cache.h"

#include <memory>
#include <string>
#include <vector>

class CDrawProgressMonitor;
class CFeatureHits;
class CGraphicsDevice;
class CMapFeature;
class CMapLayer;
class CPickRegion;
class CWindowSurface;
class CompoundStorage;
class CompoundStream;
class IMapDocument;
class IMapMessages;

class CMapData : public CSortedObjectList, public ILayerMapContext {
public:
    explicit CMapData(IMapDocument* document = nullptr, IMapMessages* messages = nullptr);
    ~CMapData() override;

    // Clears, then reads the decompressed working copy; throws CStorageException (loaded stays 0).
    void Open(const std::string& fileName, const std::string& temporaryName);
    // Deletes the working copy, the header, the layers, the labels and the stored entries.
    void Clear();
    bool IsLoaded() const { return loaded_ != 0; }

    // One screen drawing pass: every layer, then the labels; the back buffer reaches the window
    // when the monitor has counted a drawn object.
    void Draw(CWindowSurface* surface, CDrawProgressMonitor* monitor, bool flag);
    // Every layer and the labels from the objects already held (printing).
    void DrawFromMemory(CGraphicsDevice& device, CDrawObserver* observer, bool clip);
    // The label pass; false when it was cancelled.
    bool DrawLabels(CGraphicsDevice& device, CDrawProgressMonitor* monitor);
    // The top-most feature hit, or none.
    CMapFeature* HitTest(const CPickRegion& region);
    // The features that CollectHits would collect, in the same order, without the other objects.
    void CollectFeatureHits(const CPickRegion& region, CFeatureHits& hits);

    // Draw order, then the names without regard to case.
    int Compare(const CGraphicLayer& a, const CGraphicLayer& b) const override;
    void InsertLayer(std::unique_ptr<CMapLayer> layer);

    int FindLinkDefinitions(
        const std::vector<std::string>& layerNames, std::vector<CLinkDefinition*>& out) const;
    void GetAccessEntries(std::vector<CAccessEntry*>& out) const;
    void GetCommandEntries(std::vector<CCommandEntry*>& out) const;
    int SetLinkDefinitions(const std::vector<CLinkDefinition*>& definitions);
    int SetAccessEntries(const std::vector<CAccessEntry*>& entries);
    int SetCommandEntries(const std::vector<CCommandEntry*>& entries);

    // The map and layer files (map_file.cpp).
    void ReadFile(const std::string& fileName);
    void WriteFile(const std::string& fileName);
    CMapLayer* AddLayerFromFile(const std::string& fileName);
    void ReadLinkDefinitions(CompoundStorage& storage);
    void ReadAccessEntries(CompoundStorage& storage);
    void WriteHeaderStream(CompoundStream& stream);
    void ReadHeaderStream(CompoundStream& stream);
    int ReadLegacyHeaderStream(CompoundStream& stream);
    void WriteSettingsStream(CompoundStream& stream) const;
    void ReadSettingsStream(CompoundStream& stream);

    MapHeader* GetHeader() const { return header_.get(); }
    // Gives the map a header of its own (a new map, or the document properties' edit).
    void SetHeader(const MapHeader& header);
    const std::string& GetFileName() const { return fileName_; }
    const std::string& GetTemporaryName() const { return temporaryName_; }
    CGraphicLayer& GetLabelLayer() { return *labelLayer_; }
    CSpatialIndex& GetSpatialIndex() { return *spatialIndex_; }
    IMapMessages* GetMessages() const { return messages_; }
    const std::vector<std::unique_ptr<CLinkDefinition>>& LinkDefinitions() const { return linkDefinitions_; }
    const std::vector<std::unique_ptr<CAccessEntry>>& AccessEntries() const { return accessEntries_; }
    const CommandEntryList& CommandEntries() const { return commandEntries_; }

    // Remote layer data (remote_layer.cpp).
    std::unique_ptr<CAttachmentCacheEntry> TakeCachedAttachment(CMapLayer& layer);
    void ClearAttachmentCache();
    std::vector<CMapLayer*> CollectSameSource(CMapLayer& layer);
    int RequestAttachments(const std::vector<CMapLayer*>& batch);
    void BuildAttachmentRequest(
        const std::vector<CMapLayer*>& batch, std::string& location, std::string& text, bool storedPicture);
    void AppendCoordinateSystemText(std::string& text) const;
    std::size_t GetAttachmentCacheSize() const { return attachmentCache_.size(); }

    // ILayerMapContext.
    IMapView* FindView() override;
    AttachmentReply FetchAttachment(CMapLayer& layer) override;
    std::vector<CMapLayer*> GetLayers() override;
    void ShowWarning(const std::string& text) override;
    StorageResult<std::shared_ptr<CompoundStorage>> OpenPictureFile(const std::string& path) override;

private:
    // One message naming the layers the pass could not draw for want of a data server.
    void TellUndrawableLayers();
    void DeleteTemporaryCopy();
    bool AskForPassword();
    bool ConfirmLinks();
    void ShowReplyDocument(const CAttachmentCacheEntry& entry);

    IMapDocument* document_;
    IMapMessages* messages_;
    std::string fileName_;
    std::unique_ptr<MapHeader> header_;
    std::vector<std::unique_ptr<CLinkDefinition>> linkDefinitions_;
    std::vector<std::unique_ptr<CAccessEntry>> accessEntries_;
    CommandEntryList commandEntries_;
    std::int32_t loaded_ = 0;
    std::string temporaryName_;
    std::unique_ptr<CGraphicLayer> labelLayer_;
    std::unique_ptr<CSpatialIndex> spatialIndex_;
    std::vector<std::unique_ptr<CAttachmentCacheEntry>> attachmentCache_;
    // The working copy, open while the layers read their pictures from it.
    CompoundFileCache pictureFile_;
};

// The layers of one map in draw order.
class CLayerIterator : public CSortedObjectListIterator {
public:
    explicit CLayerIterator(const CMapData& map)
        : CSortedObjectListIterator(map)
    {
    }

    CMapLayer* Next();
    CMapLayer* Previous();
};

// Writes one layer (without its picture) into a new compound file.
void WriteLayerFile(const std::string& fileName, CMapLayer& layer);
