// The pictures of the sample map's layers: the projected features are put into each layer,
// written as a CGM layer picture (the picture space spanning the map's extent, features as
// groups with their key and value) into a file of their own, and taken out of the layer again.
// SampleMapData hands those files to the layers when the map is saved, as a data server would.
#pragma once

#include "mapmodel/map_data.h"
#include "tools/mksample/sample_projection.h"

#include <map>
#include <string>

class SampleMapData : public CMapData {
public:
    using CMapData::CMapData;

    // Writes every layer's picture into folder; false with a message when one cannot be written.
    bool WritePictures(const ProjectedSample& sample, const std::string& folder, std::string& error);

    AttachmentReply FetchAttachment(CMapLayer& layer) override;

private:
    std::map<const CMapLayer*, AttachmentReply> pictures_;
};
