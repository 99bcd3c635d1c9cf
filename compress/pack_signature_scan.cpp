/*
 * Searches a slot's file block by block for a byte pattern, and builds on that to find entry
 * headers and to step over entry data. PackScanForBytes puts the position back where it began, so
 * a caller that wants to stand at the match must seek there. PackSkipEntryData trusts the recorded
 * size of an entry that is not continued; for a continued one it scans for the next signature and
 * fetches further volumes until the entry ends.
 */
#include "compress/pack_signature_scan.h"

#include <algorithm>
#include <vector>

#include "compress/pack_buffer.h"
#include "compress/pack_entry_header.h"
#include "compress/pack_file_slots.h"
#include "compress/pack_state.h"
#include "compress/pack_volumes.h"

namespace {

constexpr std::size_t kScanBlock = 6144;

// For each prefix of the pattern, the longest proper prefix that is also its suffix: a
// mismatch falls back there, so overlapping occurrences are not missed.
std::vector<std::size_t> FallBacks(const std::uint8_t* bytes, std::size_t count)
{
    // For the pattern "abab" the table is 0 0 1 2: after a mismatch behind "aba", the last "a"
    // still counts as a first match.
    std::vector<std::size_t> fallBack(count, 0);
    std::size_t k = 0;
    for (std::size_t i = 1; i < count; ++i) {
        while (k > 0 && bytes[i] != bytes[k])
            k = fallBack[k - 1];
        if (bytes[i] == bytes[k])
            ++k;
        fallBack[i] = k;
    }
    return fallBack;
}

} // namespace

std::int64_t PackScanForBytes(
    PackState& state, int slot, const std::uint8_t* bytes, std::size_t count, std::uint64_t limit)
{
    if (!PackIsOpenSlot(state, slot))
        return kPackBadSlot;
    if (!bytes || count == 0)
        return kPackBadArgument;
    const std::int64_t start = PackTell(state, slot);
    const std::int64_t end = PackSeek(state, slot, 0, 2);
    if (start < 0 || end < 0 || PackSeek(state, slot, start, 0) != start)
        return kPackBadSlot;
    const auto toEnd = static_cast<std::uint64_t>(std::max<std::int64_t>(end - start, 0));
    const std::vector<std::size_t> fallBack = FallBacks(bytes, count);
    std::vector<std::uint8_t> buffer;
    // With nothing left to read the buffer stays empty and the loop below is skipped.
    if (toEnd > 0
        && !PackAllocateBuffer(buffer, static_cast<std::size_t>(std::min<std::uint64_t>(kScanBlock, toEnd)),
            std::min<std::size_t>(512, static_cast<std::size_t>(toEnd))))
        return kPackNoMemory;

    // Carries the slot to the notification and brings back its cancel code, without touching a
    // caller's entry.
    PackEntry scratch;
    scratch.sourceSlot = slot;
    std::int64_t found = -1;
    std::uint64_t taken = 0;
    // Kept from block to block, so a pattern split between two reads is still found.
    std::size_t matched = 0;
    while (found < 0 && !buffer.empty()) {
        const std::size_t got = PackReadFile(state, slot, buffer.data(), buffer.size());
        if (got == 0)
            break;
        for (std::size_t i = 0; i < got; ++i) {
            while (matched > 0 && buffer[i] != bytes[matched])
                matched = fallBack[matched - 1];
            if (buffer[i] == bytes[matched] && ++matched == count) {
                // With start 100, 6144 bytes taken and a 4-byte match ending at i = 1, the pattern
                // begins at 100 + 6144 + 2 - 4 = 6242.
                found = start + static_cast<std::int64_t>(taken + i + 1 - count);
                break;
            }
        }
        taken += got;
        PackNotify(state, scratch, kPackEventScan, 0);
        // The limit is tested between blocks, so the scan may pass it by up to one block; 0 means
        // no limit.
        if (scratch.cancelCode == kPackCancelCode || (limit != 0 && taken > limit))
            break;
    }
    PackSeek(state, slot, start, 0);
    // A match wins over a cancel raised in the same block's notification.
    if (found < 0 && scratch.cancelCode == kPackCancelCode)
        return kPackCancelled;
    // Not found is negative and depends on the pattern's length: -5 for the four-byte signature.
    return found >= 0 ? found : -1 - static_cast<std::int64_t>(count);
}

std::int64_t PackFindSignature(PackState& state, const char* name, int slot)
{
    // Without a name the scan starts at the open slot's current position; a named file is opened
    // here, scanned from its start and closed again.
    if (!name) {
        if (!PackIsOpenSlot(state, slot))
            return kPackBadArgument;
        return PackScanForBytes(
            state, slot, kPackSignature.data(), kPackSignature.size(), kPackSignatureScanLimit);
    }
    if (*name == '\0')
        return kPackBadArgument;
    const int own = PackOpenFile(state, name, kPackOpenSource);
    if (own < 0)
        return kPackScanCannotOpen;
    const std::int64_t found
        = PackScanForBytes(state, own, kPackSignature.data(), kPackSignature.size(), kPackSignatureScanLimit);
    PackCloseFile(state, own);
    return found;
}

int PackSkipEntryData(PackState& state, PackEntry& entry)
{
    if (!(entry.flags & kPackFlagContinued)) {
        // The seek is relative, so the slot must stand at the first byte of the entry's data.
        PackSeek(state, entry.sourceSlot, entry.compressedSize, 1);
        return kPackOk;
    }
    while (true) {
        const std::int64_t found
            = PackScanForBytes(state, entry.sourceSlot, kPackSignature.data(), kPackSignature.size(), 0);
        if (found == kPackCancelled)
            return kPackCancelled;
        if (found >= 0) {
            // Leaves the slot on the signature itself, where PackReadEntryHeader expects to start.
            PackSeek(state, entry.sourceSlot, found, 0);
            return kPackOk;
        }
        state.volume = entry.volume;
        const int fetched = PackNextVolume(state, entry);
        if (fetched != kPackOk)
            return fetched;
        PackEntry next;
        next.sourceSlot = entry.sourceSlot;
        if (PackReadEntryHeader(state, next) != kPackOk || !(next.flags & kPackFlagContinued)) {
            PackSeek(state, entry.sourceSlot, next.compressedSize, 1);
            return kPackOk;
        }
        // The next round hands this number to state.volume before it fetches another volume.
        entry.volume = next.volume;
    }
}
