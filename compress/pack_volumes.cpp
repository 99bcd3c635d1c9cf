/*
 * Carries an entry's data over several removable disks, and supplies the temporary names and
 * free-space figures for such work. Gathering creates a temporary file beside the target, copies
 * the part found on the current volume, and asks through the callback for the next one until the
 * compressed size is reached. state.volume counts from 0 and advances when a volume's header has
 * been accepted. The source keeps its slot number over a change, so entry.sourceSlot stays usable;
 * after a failed change that slot is closed.
 */
#include "compress/pack_volumes.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <vector>

#include "compress/pack_buffer.h"
#include "compress/pack_entry_header.h"
#include "compress/pack_file_slots.h"
#include "compress/pack_paths.h"
#include "compress/pack_signature_scan.h"
#include "compress/pack_state.h"

namespace {

// Both the range of the numbers and the bound on tries, so one search can go once round the whole
// range.
constexpr unsigned kTempNameNumbers = 0xFFFE;

// Shared by the whole process, so that states side by side pick different names.
std::atomic<unsigned> g_tempNameCounter {0};

void SetEntryName(PackEntry& entry, const std::string& name)
{
    // The array holds 255 characters and the limit is 254, so a zero always ends the name. Longer
    // names are cut without an error.
    const std::size_t length = std::min<std::size_t>(name.size(), kPackMaxNameLength);
    entry.name.fill('\0');
    std::memcpy(entry.name.data(), name.data(), length);
    entry.nameLength = static_cast<std::int32_t>(length);
}

std::string EntryName(const PackEntry& entry)
{
    // A callback may have filled the array to its last byte, so the length is bounded by the array
    // and not left to a terminator.
    return std::string(entry.name.data(), strnlen(entry.name.data(), entry.name.size()));
}

// Opens name on the drive and accepts it when its header is the wanted volume.
int TryVolume(PackState& state, const std::string& name, int wantedVolume, PackEntry& header)
{
    const int slot = PackOpenFile(state, name.c_str(), kPackOpenSource);
    if (slot < 0)
        return -1;
    // Cleared on every try, so that fields from a rejected disk do not linger. The header is read
    // through the new slot, which stays open just when the volume number matches.
    header = PackEntry {};
    header.sourceSlot = slot;
    if (PackReadEntryHeader(state, header) == kPackOk && header.volume == wantedVolume)
        return slot;
    PackCloseFile(state, slot);
    return -1;
}

// Closes the source, asks for the next volume and reopens the same file name on it. The header
// read there is handed back for callers that need the entry's name.
int FetchVolume(PackState& state, PackEntry& entry, PackEntry& header)
{
    PackFileSlot* source = PackGetSlot(state, entry.sourceSlot);
    if (!source || !(source->flags & kPackSlotOpen))
        return kPackCannotOpen;
    // Copied before the close, because source points into the slot that is about to be closed.
    const std::string name = source->name;
    const std::string folder = PackFolderOf(name);
    PackCloseFile(state, entry.sourceSlot);
    // Reserving the number keeps it from being given to the file that TryVolume opens.
    PackReserveSlot(state, entry.sourceSlot);
    if (!PackIsRemovableFolder(folder)) {
        PackReleaseSlot(state, entry.sourceSlot);
        return kPackCannotOpen;
    }
    for (int round = 1; round <= kPackVolumeRounds; ++round) {
        // Headers number volumes from 0 and people from 1: with state.volume 0 the callback is
        // asked for volume 2, and TryVolume then looks for header number 1.
        PackNotify(state, entry, kPackEventAskVolume, state.volume + 2);
        // Any nonzero cancel code stops the asking. The last round notifies but does not try to
        // open, so 10 rounds give at most 9 tries.
        if (entry.cancelCode != 0 || round == kPackVolumeRounds)
            break;
        if (!PackCheckDrive(state, folder))
            continue;
        int opened = TryVolume(state, name, state.volume + 1, header);
        if (opened < 0)
            continue;
        ++state.volume;
        PackReleaseSlot(state, entry.sourceSlot);
        int wanted = entry.sourceSlot;
        // The new file was opened under another number; the swap puts it under the one the entry
        // already uses.
        PackSwapSlots(state, wanted, opened);
        return kPackOk;
    }
    PackReleaseSlot(state, entry.sourceSlot);
    PackNotify(state, entry, kPackEventNoVolume, 0);
    return kPackCancelled;
}

void DeleteTemp(PackState& state, int& slot, const std::string& name)
{
    if (slot >= 0)
        PackCloseFile(state, slot);
    slot = -1;
    PackDeleteFile(name.c_str());
}

// With the volume in the drive not the first: fetch the first and take its entry's name.
int FetchFirstVolume(PackState& state, PackEntry& entry)
{
    const std::int64_t found = PackFindSignature(state, nullptr, entry.sourceSlot);
    if (found >= 0) {
        PackSeek(state, entry.sourceSlot, found, 0);
        PackEntry current;
        current.sourceSlot = entry.sourceSlot;
        PackReadEntryHeader(state, current);
    }
    std::string folder = EntryName(entry);
    PackStripFileName(state, folder);
    // One before the first volume, so that FetchVolume asks for volume 1 and accepts header number
    // 0. A successful fetch brings the count to 0.
    state.volume = -1;
    PackEntry header;
    if (FetchVolume(state, entry, header) != kPackOk)
        return kPackCannotOpen;
    // The header supplies the file name, while the folder comes from the name the entry had
    // before.
    SetEntryName(entry, folder + EntryName(header));
    return kPackOk;
}

int CopyAcrossVolumes(PackState& state, PackEntry& entry, int tempSlot)
{
    std::uint64_t left = entry.compressedSize;
    while (true) {
        // The distance to the end of the file tells how much of the entry this volume can hold.
        // The position is put back before copying.
        const std::int64_t here = PackTell(state, entry.sourceSlot);
        const std::int64_t end = PackSeek(state, entry.sourceSlot, 0, 2);
        if (here < 0 || end < here || PackSeek(state, entry.sourceSlot, here, 0) != here)
            return kPackCannotOpen;
        // With 1000 bytes left and 600 on this volume, 600 are copied and the next volume is asked
        // for the other 400.
        const std::uint64_t part = std::min<std::uint64_t>(left, static_cast<std::uint64_t>(end - here));
        const int copied = PackCopyBytes(state, entry.sourceSlot, tempSlot, part);
        if (copied == kPackCancelled) {
            // The callback cancelled through the scratch entry inside PackCopyBytes, so the code
            // is carried over to the real entry.
            entry.cancelCode = kPackCancelCode;
            PackNotify(state, entry, kPackEventNoVolume, 0);
            return kPackCancelled;
        }
        if (copied != kPackOk)
            return copied;
        left -= part;
        if (left == 0)
            return kPackOk;
        // The header is not needed here; reading it has moved the source to where the data goes
        // on.
        PackEntry header;
        if (FetchVolume(state, entry, header) != kPackOk)
            return kPackCannotOpen;
    }
}

} // namespace

int PackNextVolume(PackState& state, PackEntry& entry)
{
    PackEntry header;
    return FetchVolume(state, entry, header);
}

int PackCopyBytes(PackState& state, int fromSlot, int toSlot, std::uint64_t count)
{
    if (!PackIsOpenSlot(state, fromSlot) || !PackIsOpenSlot(state, toSlot))
        return kPackBadSlot;
    std::vector<std::uint8_t> buffer;
    if (!PackAllocateBuffer(buffer, 4096))
        return kPackNoMemory;
    PackEntry scratch;
    scratch.sourceSlot = fromSlot;
    scratch.targetSlot = toSlot;
    // The entry's size field has 32 bits, so the callback sees a capped figure; the loop itself
    // uses the full count.
    scratch.compressedSize = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, 0xFFFFFFFFu));
    // Sent before the first read, so a callback can cancel with nothing copied.
    PackNotify(state, scratch, kPackEventVolumeCopy, 0);
    std::uint64_t copied = 0;
    while (copied < count && scratch.cancelCode != kPackCancelCode) {
        // A count of 10000 goes in blocks of 4096, 4096 and 1808.
        const std::size_t want
            = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), count - copied));
        const std::size_t got = PackReadFile(state, fromSlot, buffer.data(), want);
        const std::size_t put = PackWriteFile(state, toSlot, buffer.data(), got);
        copied += put;
        PackNotify(state, scratch, kPackEventVolumeCopy, static_cast<std::int64_t>(copied));
        if (got < want || put < got)
            break;
    }
    // Tested before the count, so a cancel at the last event wins even when all bytes have been
    // copied.
    if (scratch.cancelCode == kPackCancelCode)
        return kPackCancelled;
    return copied < count ? kPackCannotOpen : kPackOk;
}

int PackGatherContinuedEntry(PackState& state, PackEntry& entry, int& tempSlot, std::string& tempName)
{
    tempSlot = -1;
    // The data must be gathered from its beginning, so a disk other than the entry's own volume
    // sends the search back to the first.
    if (entry.volume != state.volume && FetchFirstVolume(state, entry) != kPackOk)
        return kPackCannotOpen;
    const PackFileSlot* target = PackGetSlot(state, entry.targetSlot);
    tempName = PackMakeTempName(target ? PackFolderOf(target->name) : ".", "");
    if (tempName.empty()) {
        PackSkipEntryData(state, entry);
        return kPackNoMemory;
    }
    // A callback may replace the proposed name in this scratch entry, which is why the name is
    // read back afterwards.
    PackEntry scratch;
    SetEntryName(scratch, tempName);
    PackNotify(state, scratch, kPackEventTempName, 0);
    tempName = EntryName(scratch);
    // Created afresh, never opened when something else took the name meanwhile.
    tempSlot = PackOpenFile(
        state, tempName.c_str(), kPackOpenCreate | kPackOpenWrite | kPackOpenRead | kPackOpenExclusive);
    if (tempSlot < 0) {
        PackSkipEntryData(state, entry);
        tempName.clear();
        return kPackNoTempFile;
    }
    const int copied = CopyAcrossVolumes(state, entry, tempSlot);
    if (copied != kPackOk) {
        DeleteTemp(state, tempSlot, tempName);
        return copied;
    }
    // Reopening puts the reader at the start of the gathered data and drops write access. A failed
    // close counts as a failed gather.
    if (PackCloseFile(state, tempSlot) != kPackOk
        || (tempSlot = PackOpenFile(state, tempName.c_str(), kPackOpenSource)) < 0) {
        DeleteTemp(state, tempSlot, tempName);
        return kPackCannotOpen;
    }
    return kPackOk;
}

std::string PackMakeTempName(const std::string& directory, const std::string& prefix)
{
    if (directory.empty())
        return {};
    const std::string stem = (directory.back() == '/' ? directory : directory + "/")
        + (prefix.empty() ? std::string(kPackTempPrefix) : prefix.substr(0, 3));
    // The counter wraps, so a long-running process never runs out of names.
    for (unsigned tries = 0; tries < kTempNameNumbers; ++tries) {
        // Gives 1 to 65534: counter 0 makes "mdp1" with the default prefix, and counter 65534
        // comes back to 1.
        const unsigned number = g_tempNameCounter.fetch_add(1) % kTempNameNumbers + 1;
        std::string name = stem + std::to_string(number);
        struct stat status { };
        // lstat does not follow links, so a dangling link counts as taken. Nothing is created
        // here, so the caller must open the name exclusively.
        if (lstat(name.c_str(), &status) != 0)
            return name;
    }
    return {};
}

int PackDeleteFile(const char* name)
{
    if (!name)
        return -1;
    return std::remove(name);
}

std::int64_t PackDiskFreeBytes(PackState&, const std::string& folder)
{
    struct statvfs info { };
    if (statvfs(folder.c_str(), &info) != 0)
        return -1;
    // f_bavail is counted in units of f_frsize, not of f_bsize.
    return static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize);
}

std::int64_t PackDiskFreeBytesCapped(PackState& state, const std::string& folder)
{
    const std::int64_t bytes = PackDiskFreeBytes(state, folder);
    if (bytes < 0)
        return -1;
    const std::int64_t kilobytes = bytes / 1024;
    // 5000 bytes become 4096. From 2097152 kilobytes (2 GiB) on, the result is the largest signed
    // 32-bit value.
    return kilobytes < 2097152 ? kilobytes * 1024 : 2147483647;
}

int PackCheckDrive(PackState& state, const std::string& folder)
{
    // A full disk with 0 bytes free still counts as present.
    return PackDiskFreeBytes(state, folder) >= 0 ? 1 : 0;
}
