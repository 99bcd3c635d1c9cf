// Link-definition records from arbitrary bytes: refused with code 4 or 6, or read; what was read
// writes and reads back the same.
#include "fuzz/mapmodel/fuzz_support.h"
#include "mapmodel/link_definition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CLinkDefinition first;
    if (!fuzzsupport::ReadRecord(first, data, size))
        return 0;
    auto bytes = fuzzsupport::WriteRecord(first);
    CLinkDefinition second;
    if (!fuzzsupport::ReadRecord(second, bytes.data(), bytes.size()))
        abort();
    if (second.GetName() != first.GetName() || second.GetTargetAddress() != first.GetTargetAddress()
        || second.GetSecondText() != first.GetSecondText() || second.GetMode() != first.GetMode()
        || second.GetPairs() != first.GetPairs() || second.GetEveryLayerText() != first.GetEveryLayerText())
        abort();
    return 0;
}
