// A classification's sub-storage built from arbitrary bytes (streams with hostile names and
// records): loading fails with a storage code or gives items without empty entries, never more
// than there are streams.
#include "mapmodel/area_classification.h"
#include "mapmodel/line_classification.h"
#include "mapmodel/picture_symbol_classification.h"
#include "mapmodel/storage_exception.h"
#include "mapmodel/symbol_classification.h"
#include "platform/storage/memory_storage.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

std::unique_ptr<CClassification> MakeKind(uint8_t selector)
{
    switch (selector % 4) {
    case 0:
        return std::make_unique<CAreaClassification>();
    case 1:
        return std::make_unique<CLineClassification>();
    case 2:
        return std::make_unique<CSymbolClassification>();
    default:
        return std::make_unique<CPictureSymbolClassification>();
    }
}

} // namespace

// Layout: a kind byte, then entries of a name length byte, the name, a 16-bit data length and
// the data.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    MemoryCompoundFile file;
    size_t at = 1;
    int streams = 0;
    while (at < size) {
        size_t nameLength = data[at++];
        if (at + nameLength + 2 > size)
            break;
        std::string name(reinterpret_cast<const char*>(data + at), nameLength);
        at += nameLength;
        size_t dataLength = (size_t(data[at]) << 8) | data[at + 1];
        at += 2;
        dataLength = std::min(dataLength, size - at);
        if (name.empty() || name.find('/') != std::string::npos)
            continue;
        file.PutStream(name, std::vector<uint8_t>(data + at, data + at + dataLength));
        at += dataLength;
        ++streams;
    }
    auto classification = MakeKind(data[0]);
    try {
        classification->LoadFromStorage(*file.Open());
    } catch (const CStorageException& e) {
        int code = e.GetCode();
        if (code != CStorageException::kStreamMissing && code != CStorageException::kReadFailed
            && code != CStorageException::kNewerVersion)
            abort();
    }
    if (classification->GetItemCount() > streams)
        abort();
    for (int i = 0; i < classification->GetItemCount(); ++i)
        if (!classification->GetItem(i))
            abort();
    classification->FindItemForValue("10");
    return 0;
}
