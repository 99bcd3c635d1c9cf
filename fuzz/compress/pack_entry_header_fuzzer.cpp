// Entry headers and the signature scan over arbitrary files.
#include <cstdint>
#include <cstdlib>

#include "compress/pack_entry_header.h"
#include "compress/pack_file_slots.h"
#include "compress/pack_signature_scan.h"
#include "compress/pack_state.h"
#include "fuzz/fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = FuzzWriteFile("entry", data, size);
    PackState state;
    PackInit(state);
    PackEntry entry;
    entry.sourceSlot = PackOpenFile(state, path.c_str(), kPackOpenSource);
    if (entry.sourceSlot < 0)
        std::abort();
    const int read = PackReadEntryHeader(state, entry);
    // Checked before the result is looked at: even a refused header must leave a name length
    // within the limit and a zero at its end.
    if (entry.nameLength < 0 || entry.nameLength > kPackMaxNameLength || entry.name[entry.nameLength] != '\0')
        std::abort();
    if (read == kPackOk) {
        entry.flags &= ~kPackFlagContinued; // a volume change needs removable media
        PackSkipEntryData(state, entry);
    }
    PackSeek(state, entry.sourceSlot, size / 3, 0);
    const std::int64_t found = PackFindSignature(state, nullptr, entry.sourceSlot);
    // All four bytes from the found position must lie within the input: with 10 bytes, position 6
    // is the last one allowed. A negative result counts as not found.
    if (found >= 0 && (static_cast<std::uint64_t>(found) + 4 > size || data[found] != kPackSignature[0]))
        std::abort();
    if (size > 2) {
        const std::int64_t at = PackScanForBytes(state, entry.sourceSlot, data, 2, 0);
        // The pattern is the input's own first two bytes. Of the negative results only -3 is
        // accepted; any other must be a position where both bytes stand.
        if (at != -3 && (at < 0 || data[at] != data[0] || data[at + 1] != data[1]))
            std::abort();
    }
    PackCloseFile(state, entry.sourceSlot);
    return 0;
}
