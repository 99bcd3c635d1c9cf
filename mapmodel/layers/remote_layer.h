// Remote layer data: one attachment request carries every visible layer of one data server that
// needs a new picture; the reply file holds a table of items (one per requested layer: where its
// CGM picture or error document lies in the file, and a status), parked in the map data's
// attachment cache until each layer asks for its own during the same drawing pass.
#pragma once

#include "mapmodel/layers/layer_map_context.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CMapLayer;

struct CAttachmentCacheEntry {
    explicit CAttachmentCacheEntry(CMapLayer* owner)
        : layer(owner)
    {
    }

    static constexpr std::uint16_t kNoReply = 500;
    static constexpr std::uint16_t kNoServer = AttachmentReply::kNoServer;

    std::string fileName; // the reply file; empty until a reply arrives
    CMapLayer* layer; // not owned
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    std::uint16_t number = 0; // kept, not used
    std::uint16_t status = kNoReply;
};

// The value with that many decimals, trailing zeros after the point removed (the point stays):
// 12.5 gives "12.5", 3 gives "3.". Independent of the process locale.
std::string FormatRequestNumber(double value, int decimals);

// One item of a reply table.
struct AttachmentItem {
    std::uint16_t number = 0;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    std::uint16_t status = 0;
};

// The first at most `limit` items of a reply table; a field beyond the end of the bytes reads
// as 0, as a short file does.
std::vector<AttachmentItem> ReadAttachmentTable(std::span<const std::uint8_t> bytes, std::size_t limit);
// How many bytes of a reply the table of `limit` items can take up at most.
std::size_t AttachmentTableBytes(std::size_t limit);
