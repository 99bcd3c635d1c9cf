/*
 * Packs one file into an archive entry and unpacks one entry again, between open slots of the
 * state. Adding tries the LZH encoder first and falls back to a plain copy when the store flag is
 * up. Extracting reads the stored bytes twice: once to check their CRC, then again to write the
 * output, with a second CRC taken on the way. An entry spread over volumes is first gathered into
 * a temporary file and then treated like any other. The CRC covers the bytes as stored, so for LZH
 * data it is taken over the compressed stream. Failures mostly pass through Fail, which notifies
 * and hands back the status.
 */
#include "compress/pack_entry.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

#include "compress/lzh_decoder.h"
#include "compress/lzh_encoder.h"
#include "compress/pack_buffer.h"
#include "compress/pack_crc.h"
#include "compress/pack_file_slots.h"
#include "compress/pack_paths.h"
#include "compress/pack_signature_scan.h"
#include "compress/pack_slot_stream.h"
#include "compress/pack_state.h"
#include "compress/pack_volumes.h"

namespace {

// The progress intervals of both plain copy loops are counted in blocks of this size, or smaller
// ones when memory is short.
constexpr std::size_t kCopyBlock = 4096;
// The entry keeps its sizes in 32 bits.
constexpr std::uint64_t kLargestFile = 0xFFFFFFFFu;

// Files of these kinds are compressed already: they are stored without trying to code them.
constexpr std::array<std::string_view, 15> kStoredExtensions = {".ZIP", ".LZH", ".LHA", ".ARJ", ".ARC",
    ".ZOO", ".RAR", ".CAB", ".TGZ", ".JPG", ".PNG", ".GIF", ".MP3", ".MP4", ".BZ2"};

bool HasStoredExtension(const PackEntry& entry)
{
    // The length is bounded by the array, so a name that fills it without a terminator is still
    // read correctly.
    const std::string_view name(entry.name.data(), strnlen(entry.name.data(), entry.name.size()));
    const std::size_t dot = name.find_last_of('.');
    // Only a dot and three characters can match the list: "a.zip" has 5 - 1 = 4, while "a.jpeg"
    // gives 5 and is turned away here.
    if (dot == std::string_view::npos || name.size() - dot != 4)
        return false;
    std::string extension(name.substr(dot));
    for (char& c : extension)
        c = PackUpperChar(c);
    return std::find(kStoredExtensions.begin(), kStoredExtensions.end(), extension)
        != kStoredExtensions.end();
}

// Returns the status it was given, so that a caller can notify and return in one statement.
int Fail(PackState& state, PackEntry& entry, int status, std::int64_t value = 0)
{
    PackNotify(state, entry, status, value);
    return status;
}

// size is passed apart from the file status because packing may start past the beginning of the
// file, and then only the rest counts.
void FillFromFileStatus(PackEntry& entry, const struct stat& status, std::uint64_t size)
{
    entry.mode = static_cast<std::uint16_t>(status.st_mode);
    entry.originalSize = static_cast<std::uint32_t>(size);
    entry.time = static_cast<std::uint32_t>(status.st_mtime);
    entry.firstId = static_cast<std::int32_t>(status.st_uid);
    entry.secondId = static_cast<std::int32_t>(status.st_gid);
}

// A source that runs every byte it delivers through the state's CRC register.
class CrcSlotSource : public LzhByteSource {
public:
    CrcSlotSource(PackState& state, int slot)
        : state_(state)
        , slot_(slot)
    {
    }
    std::size_t Read(std::uint8_t* buffer, std::size_t length) override
    {
        const std::size_t got = PackReadFile(state_, slot_, buffer, length);
        // Only the bytes really delivered are counted, so a short read does not bring old buffer
        // contents into the CRC.
        state_.crc = PackUpdateCrc(state_, state_.crc, buffer, got);
        return got;
    }

private:
    PackState& state_;
    int slot_;
};

// The CRC of the entry's stored bytes, read once before anything is written, so that damaged
// data never reaches the target. The source returns to the start of the data.
int VerifyStoredBytes(PackState& state, PackEntry& entry, std::int64_t dataStart)
{
    std::vector<std::uint8_t> buffer;
    if (!PackAllocateBuffer(buffer, 64 * 1024))
        return Fail(state, entry, kPackNoMemory);
    std::uint32_t crc = kPackCrcStart;
    std::uint64_t left = entry.compressedSize;
    // An entry of 150000 bytes is read as 65536, 65536 and 18928. With no bytes at all the
    // register stays at all ones, so the stated CRC must be 0.
    while (left > 0) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), left));
        const std::size_t got = PackReadFile(state, entry.sourceSlot, buffer.data(), want);
        crc = PackUpdateCrc(state, crc, buffer.data(), got);
        left -= got;
        if (got < want)
            return Fail(state, entry, kPackCorruptData); // shorter than stated
    }
    if (~crc != entry.crc)
        return Fail(state, entry, kPackCrcMismatch, ~crc);
    // The extraction that follows reads from the current position, so the source has to be back at
    // the first data byte.
    if (PackSeek(state, entry.sourceSlot, dataStart, 0) != dataStart)
        return Fail(state, entry, kPackReadFailed);
    return kPackOk;
}

int ExpandLzh(PackState& state, PackEntry& entry)
{
    std::vector<std::uint8_t> window;
    // The smallest size equals the size asked for: the chunks below are up to 4096 bytes, so a
    // halved window would not hold them.
    if (LzhDecodeStart(state) != kPackOk || !PackAllocateBuffer(window, kLzhWindowSize, kLzhWindowSize))
        return kPackNoMemory;
    CrcSlotSource source(state, entry.sourceSlot);
    LzhDecodeStartState(state, source, entry.compressedSize);
    const LzhDecoder& decoder = *state.decoder;
    // cancelCode is looked at before each chunk, so a cancellation takes effect after at most one
    // more chunk of output.
    for (std::uint64_t done = 0; done < entry.originalSize && entry.cancelCode != kPackCancelCode;) {
        const std::size_t count
            = static_cast<std::size_t>(std::min<std::uint64_t>(kLzhWindowSize, entry.originalSize - done));
        if (LzhDecodeBlock(state, entry, count, window.data()) != kPackOk)
            return Fail(state, entry, kPackCorruptData);
        if (PackWriteFile(state, entry.targetSlot, window.data(), count) != count)
            return Fail(state, entry, kPackShortWrite);
        done += count;
    }
    // Tested before Finish, because a cancelled run has not decoded everything and would otherwise
    // be judged as data.
    if (entry.cancelCode == kPackCancelCode)
        return Fail(state, entry, kPackCancelled);
    if (decoder.Finish() != kPackOk)
        return Fail(state, entry, kPackCorruptData);
    // Bytes after the last code still belong to the data as stored.
    std::array<std::uint8_t, 256> rest {};
    // They are read through the same source so that state.crc covers all compressedSize bytes;
    // without them the comparison in ExtractSingleVolume would fail.
    for (std::uint64_t left = decoder.Reader().BytesNotTaken(); left > 0;) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(rest.size(), left));
        if (source.Read(rest.data(), want) != want)
            return Fail(state, entry, kPackCorruptData);
        left -= want;
    }
    return kPackOk;
}

int ExtractSingleVolume(PackState& state, PackEntry& entry)
{
    // Nothing is written for an enciphered entry; its data is skipped before the failure is
    // reported.
    if (entry.flags & kPackFlagEnciphered) {
        PackSkipEntryData(state, entry);
        return Fail(state, entry, kPackEnciphered);
    }
    state.sourceSlot = entry.sourceSlot;
    state.targetSlot = entry.targetSlot;
    if (entry.method != kPackMethodStored && entry.method != kPackMethodLzh) {
        PackNotify(state, entry, kPackEventUnknownMethod, 0);
        PackSkipEntryData(state, entry);
        return Fail(state, entry, kPackUnknownMethod);
    }
    const std::int64_t dataStart = PackTell(state, entry.sourceSlot);
    // Moves the source to the end of this entry's data, however much of it was read, so that the
    // caller can go on with what follows. Fail in an argument runs before the seek.
    const auto skipData = [&](int status) {
        PackSeek(state, entry.sourceSlot, dataStart + entry.compressedSize, 0);
        return status;
    };
    // The check below reads compressedSize bytes while the plain copy goes by originalSize, so for
    // stored data the two must agree.
    if (entry.method == kPackMethodStored && entry.compressedSize != entry.originalSize)
        return skipData(Fail(state, entry, kPackCorruptData));
    if (const int verified = VerifyStoredBytes(state, entry, dataStart); verified != kPackOk)
        return skipData(verified);

    // VerifyStoredBytes keeps its register in a local variable, and CrcSlotSource continues from
    // whatever is in state.crc, so it is started anew here.
    state.crc = kPackCrcStart;
    int result;
    if (entry.method == kPackMethodStored) {
        PackNotify(state, entry, kPackEventStoredCopy, 0);
        result = PackExtractStored(state, entry);
    } else {
        result = ExpandLzh(state, entry);
        // PackExtractStored complements the register itself; ExpandLzh leaves it raw. After this
        // line both ways hold a finished CRC for the comparison.
        state.crc = ~state.crc;
    }
    if (result != kPackOk)
        return skipData(result);
    // The data may have changed since it was verified.
    if (state.crc != entry.crc)
        return Fail(state, entry, kPackCrcMismatch, state.crc);
    PackNotify(state, entry, kPackEventExtracted, 0);
    return kPackOk;
}

// The target slot must be open, since its name gives the folder whose free space is asked for;
// PackExtractEntry checks that first.
bool HasRoomFor(PackState& state, const PackEntry& entry)
{
    const PackFileSlot* target = PackGetSlot(state, entry.targetSlot);
    // Held in 64 bits, so adding two 32-bit sizes cannot overflow.
    std::uint64_t needed = entry.originalSize;
    if (entry.flags & kPackFlagContinued)
        needed += entry.compressedSize; // the gathered pieces lie beside the output
    const std::int64_t free = PackDiskFreeBytes(state, PackFolderOf(target->name));
    // The sign is tested first, because a negative result cast to unsigned would look like a huge
    // amount of space.
    return free >= 0 && static_cast<std::uint64_t>(free) >= needed;
}

} // namespace

int PackStoreFile(PackState& state, PackEntry& entry)
{
    std::vector<std::uint8_t> buffer;
    if (!PackAllocateBuffer(buffer, kCopyBlock))
        return Fail(state, entry, kPackNoMemory);
    // An encoding attempt that was given up has left its own counts and CRC here, so all three
    // start again.
    state.bytesRead = 0;
    state.bytesWritten = 0;
    state.crc = kPackCrcStart;
    int blocks = 0;
    // originalSize must be set beforehand and both slots must stand at their starts; PackAddEntry
    // sees to both.
    while (state.bytesRead < entry.originalSize && entry.cancelCode != kPackCancelCode) {
        const std::size_t want = static_cast<std::size_t>(
            std::min<std::uint64_t>(buffer.size(), entry.originalSize - state.bytesRead));
        const std::size_t got = PackReadFile(state, entry.sourceSlot, buffer.data(), want);
        // Returned without a notification, as PackAddEntry passes the status to Fail.
        if (got < want)
            return kPackReadFailed; // the source shrank while it was packed
        if (PackWriteFile(state, entry.targetSlot, buffer.data(), got) != got)
            return kPackShortWrite;
        state.bytesRead += got;
        state.bytesWritten += got;
        state.crc = PackUpdateCrc(state, state.crc, buffer.data(), got);
        // With full 4096-byte blocks this reports every 8192 bytes.
        if (++blocks % 2 == 0)
            PackNotify(state, entry, kPackEventAddProgress, static_cast<std::int64_t>(state.bytesRead));
    }
    // Set even after a cancellation, when fewer bytes were copied, so the sizes count only if the
    // result is kPackOk.
    entry.compressedSize = entry.originalSize;
    entry.crc = ~state.crc;
    return entry.cancelCode == kPackCancelCode ? kPackCancelled : kPackOk;
}

int PackExtractStored(PackState& state, PackEntry& entry)
{
    std::vector<std::uint8_t> buffer;
    if (!PackAllocateBuffer(buffer, kCopyBlock))
        return Fail(state, entry, kPackNoMemory);
    state.crc = kPackCrcStart;
    std::uint64_t copied = 0;
    int blocks = 0;
    int result = kPackOk;
    while (copied < entry.originalSize && entry.cancelCode != kPackCancelCode) {
        const std::size_t want
            = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), entry.originalSize - copied));
        const std::size_t got = PackReadFile(state, entry.sourceSlot, buffer.data(), want);
        if (got < want) {
            // Leaves the loop instead of returning, so that the register is still complemented
            // below.
            result = kPackReadFailed;
            break;
        }
        state.crc = PackUpdateCrc(state, state.crc, buffer.data(), got);
        if (PackWriteFile(state, entry.targetSlot, buffer.data(), got) != got) {
            result = kPackShortWrite;
            break;
        }
        copied += got;
        // With full blocks this reports every 32768 bytes, less often than PackStoreFile does.
        if (++blocks % 8 == 0)
            PackNotify(state, entry, kPackEventExpandProgress, static_cast<std::int64_t>(copied));
    }
    state.crc = ~state.crc;
    if (result == kPackOk && entry.cancelCode == kPackCancelCode)
        result = kPackCancelled;
    return result == kPackOk ? kPackOk : Fail(state, entry, result);
}

int PackAddEntry(PackState& state, PackEntry& entry)
{
    if (!PackIsOpenSlot(state, entry.sourceSlot) || !PackIsOpenSlot(state, entry.targetSlot))
        return kPackBadSlot;
    // Needed before any data moves, since the plain copy updates the CRC through this table.
    if (!PackBuildCrcTable(state))
        return Fail(state, entry, kPackNoMemory);
    struct stat status { };
    const std::int64_t sourceStart = PackTell(state, entry.sourceSlot);
    if (PackGetFileInfo(state, entry.sourceSlot, status) != kPackOk || sourceStart < 0)
        return Fail(state, entry, kPackCannotOpen);
    // Packing starts at the source's current position: a file of 10000 bytes standing at 2000
    // gives 8000. A position past the end gives 0 rather than a wrapped value.
    const std::uint64_t size
        = static_cast<std::uint64_t>(std::max<std::int64_t>(status.st_size - sourceStart, 0));
    if (size > kLargestFile)
        return Fail(state, entry, kPackTooLarge);
    FillFromFileStatus(entry, status, size);
    entry.method = kPackMethodLzh;

    PackNotify(state, entry, kPackEventAddProgress, 0);
    entry.flags &= ~kPackFlagEnciphered;
    // Must be cleared before encoding, because the encoder's main loop stops at once when it finds
    // the flag set by an earlier entry.
    state.storeFlag = 0;
    state.sourceSlot = entry.sourceSlot;
    state.targetSlot = entry.targetSlot;
    // Kept for going back: a plain copy overwrites a given-up encoding from here, and a failed
    // flush returns here.
    const std::int64_t targetStart = PackTell(state, entry.targetSlot);
    if (targetStart < 0)
        return Fail(state, entry, kPackShortWrite);

    // A listed extension raises the same flag that a given-up encoding leaves up, so both cases
    // meet in the block below.
    if (HasStoredExtension(entry)) {
        state.storeFlag = 1;
    } else if (const int coded = LzhEncodeFile(state, entry); coded != kPackOk) {
        return Fail(state, entry, coded);
    }
    if (state.storeFlag) {
        entry.method = kPackMethodStored;
        // The encoder may have used part of the source and written part of the target, so both
        // return to where this entry began.
        if (PackSeek(state, entry.sourceSlot, sourceStart, 0) != sourceStart
            || PackSeek(state, entry.targetSlot, targetStart, 0) != targetStart)
            return Fail(state, entry, kPackReadFailed);
        if (const int stored = PackStoreFile(state, entry); stored != kPackOk)
            return Fail(state, entry, stored);
    }
    // Data can still be waiting when the writes have reported success, so the target is flushed
    // and its position must be at least compressedSize past the start.
    if (PackFlushFile(state, entry.targetSlot) != kPackOk
        || PackTell(state, entry.targetSlot)
            < targetStart + static_cast<std::int64_t>(entry.compressedSize)) {
        // Going back lets the next write start where the failed entry began.
        PackSeek(state, entry.targetSlot, targetStart, 0);
        // The notification carries the drive of the target file as its value.
        return Fail(state, entry, kPackShortWrite,
            PackDriveOfPath(state, PackGetSlot(state, entry.targetSlot)->name));
    }
    PackNotify(state, entry, kPackEventAdded, 0);
    return kPackOk;
}

int PackExtractEntry(PackState& state, PackEntry& entry)
{
    if (!PackIsOpenSlot(state, entry.sourceSlot) || !PackIsOpenSlot(state, entry.targetSlot))
        return kPackBadSlot;
    if (!HasRoomFor(state, entry)) {
        // The data is passed over even though nothing is extracted, as with the other refusals in
        // ExtractSingleVolume.
        PackSkipEntryData(state, entry);
        return Fail(state, entry, kPackNoSpace, 0);
    }
    state.crc = kPackCrcStart;
    if (!PackBuildCrcTable(state))
        return Fail(state, entry, kPackNoMemory);
    // An entry that lies whole in this source needs no temporary file.
    if (!(entry.flags & kPackFlagContinued))
        return ExtractSingleVolume(state, entry);

    // entry.sourceSlot is lent to the temporary file below, so the caller's slot is remembered for
    // the way out.
    const int volumeSource = entry.sourceSlot;
    int tempSlot = -1;
    std::string tempName;
    if (const int gathered = PackGatherContinuedEntry(state, entry, tempSlot, tempName); gathered != kPackOk)
        return Fail(state, entry, gathered);
    entry.sourceSlot = tempSlot;
    const int continuedFlag = entry.flags & kPackFlagContinued;
    // The gathered file holds the data in one piece, so the entry is handled as a single volume
    // until the flag is put back.
    entry.flags &= ~kPackFlagContinued;
    const int result = ExtractSingleVolume(state, entry);
    // From here on everything runs whatever the result was: the caller gets its flag and slot
    // back, and the temporary file is closed and deleted after a failure too.
    entry.flags |= continuedFlag;
    PackCloseFile(state, tempSlot);
    PackDeleteFile(tempName.c_str());
    entry.sourceSlot = volumeSource;
    return result;
}
