// Access-entry records from arbitrary bytes (the first byte picks the kind the stream name
// would give): refused with code 4 or 6, or read; what was read writes and reads back the same.
#include "fuzz/mapmodel/fuzz_support.h"
#include "mapmodel/access_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    int kind = data[0] % 3;
    CAccessEntry first;
    first.SetKind(kind);
    bool read = fuzzsupport::ReadRecord(first, data + 1, size - 1);
    if (kind == CAccessEntry::kNone && read)
        abort();
    if (!read)
        return 0;
    auto bytes = fuzzsupport::WriteRecord(first);
    CAccessEntry second;
    second.SetKind(kind);
    if (!fuzzsupport::ReadRecord(second, bytes.data(), bytes.size()) || !(second == first))
        abort();
    return 0;
}
