// Attachment reply tables from arbitrary bytes: never more items than asked for, every field
// read or 0, and the same answer for a table cut to the bytes the reader may take.
#include "mapmodel/layers/remote_layer.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::size_t limit = data[0] % 20;
    std::span<const std::uint8_t> bytes(data + 1, size - 1);
    std::vector<AttachmentItem> items = ReadAttachmentTable(bytes, limit);
    if (items.size() > limit)
        abort();
    std::vector<AttachmentItem> cut
        = ReadAttachmentTable(bytes.first(std::min(bytes.size(), AttachmentTableBytes(limit))), limit);
    if (cut.size() != items.size())
        abort();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (cut[i].offset != items[i].offset || cut[i].size != items[i].size
            || cut[i].status != items[i].status)
            abort();
    return 0;
}
