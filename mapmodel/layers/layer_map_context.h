// What a map layer asks of the map it belongs to: the document's map view, the layer's picture
// from its data server or the open file of its stored picture, the other layers (for name checks) and a
// warning shown to the user. The map data implements it; tests use fakes.
#pragma once

#include "platform/storage/compound_file.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMapLayer;
class IMapView;

// The data server's answer to a request for one layer's picture.
struct AttachmentReply {
    // The layer names no data server: nothing was asked.
    static constexpr int kNoServer = 1;

    int status = 0; // HTTP status: 200 the picture is in the local file, 401 credentials refused
    std::string localFile;
    std::uint64_t offset = 0; // where the picture starts in the file
    std::uint64_t size = 0; // its length in bytes
};

class ILayerMapContext {
public:
    virtual ~ILayerMapContext() = default;

    // The first map view of the map's document, or none.
    virtual IMapView* FindView() = 0;
    // Fetches the layer's picture for its loaded extent (or the whole map while saving).
    virtual AttachmentReply FetchAttachment(CMapLayer& layer) = 0;
    // Every layer of the map, in draw order.
    virtual std::vector<CMapLayer*> GetLayers() = 0;
    // A message box with the exclamation icon.
    virtual void ShowWarning(const std::string& text) = 0;
    // The root of the compound file that holds stored pictures; the map keeps its working copy
    // open while it is unchanged.
    virtual StorageResult<std::shared_ptr<CompoundStorage>> OpenPictureFile(const std::string& path)
    {
        auto opened = OpenCompoundFile(path);
        return {opened.status, std::move(opened.value)};
    }
};
