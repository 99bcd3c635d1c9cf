/*
 * Packs one file into a compressed file with a fixed-size big-endian header in front, and expands
 * such a file again. Each call runs its own engine session, which owns the engine state and both
 * file slots and passes data to the engine through a shared entry. Compressing writes a blank
 * header, then the data, then the real header over the blank one; expanding checks the header
 * before it opens the target. Results are engine status codes, and after a failure a target the
 * call had opened is removed when compressing but emptied when expanding.
 */
#include "compress/compressed_file.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

#include "compress/pack_entry.h"
#include "compress/pack_file_slots.h"
#include "compress/pack_state.h"
#include "compress/pack_status.h"

namespace {

// Fills from the last byte backwards, so 0x01020304 in 4 bytes becomes 01 02 03 04. With 2 bytes
// only the low 16 bits are stored.
void PutBigEndian(std::uint8_t* at, std::uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i) {
        at[i] = static_cast<std::uint8_t>(value);
        value >>= 8;
    }
}

// The inverse of PutBigEndian: bytes 01 02 give 0x01, then 0x0100 | 0x02 = 0x0102.
std::uint32_t GetBigEndian(const std::uint8_t* at, int bytes)
{
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | at[i];
    return value;
}

// True when both names lead to one existing file: writing the target would destroy the source.
bool SameFile(const std::string& a, const std::string& b)
{
    // Device and inode numbers are compared instead of the names, so links and different spellings
    // of a path are caught. If either file is missing the answer is false, which lets a new target
    // through.
    struct stat first { };
    struct stat second { };
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

// One engine state and its slots for one call; closes what is still open and ends the state.
class EngineSession {
public:
    EngineSession()
    {
        PackInit(state_);
        // A constructor has no return value, so the status is kept, and callers check Begun()
        // before they use the session.
        begun_ = PackBegin(state_);
    }
    ~EngineSession()
    {
        // Files are closed while the state they belong to still exists. The callback refers to the
        // caller's progress function, so it is detached before the state ends.
        Close(target_);
        Close(source_);
        PackSetOption(state_, kPackOptionCallback, nullptr);
        PackEnd(state_);
        PackDestroy(state_);
    }
    // A copy would close the same slots and end the same state a second time.
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;

    int Begun() const { return begun_; }
    PackState& State() { return state_; }
    PackEntry& Entry() { return entry_; }

    int OpenSource(const std::string& name)
    {
        return Open(name, kPackOpenSource, source_, entry_.sourceSlot);
    }
    int OpenTarget(const std::string& name)
    {
        return Open(name, kPackOpenTarget, target_, entry_.targetSlot);
    }
    // Closing explicitly lets the caller see a failure that shows up only at the close; the
    // destructor drops that result.
    int CloseTarget() { return Close(target_); }

    // Forwards the engine's progress events; a false answer cancels.
    void WatchProgress(const CompressedFileProgress& progress)
    {
        // An empty progress function cannot be called, so no callback is installed for it.
        if (!progress)
            return;
        PackSetOption(
            state_, kPackOptionCallback, [&progress](PackEntry& entry, int event, std::int64_t value) {
                if (event != kPackEventAddProgress && event != kPackEventExpandProgress)
                    return;
                // Cancelling only marks the entry; the engine then has to notice the code and
                // return a failure, which takes the normal cleanup path.
                if (!progress(static_cast<std::uint64_t>(value), entry.originalSize))
                    entry.cancelCode = kPackCancelCode;
            });
    }

private:
    int Open(const std::string& name, int mode, int& slot, std::int32_t& entrySlot)
    {
        // A negative value is an error code rather than a slot. It is returned as the status, and
        // Close skips it, so a failed open leaves nothing to close.
        slot = PackOpenFile(state_, name.c_str(), mode);
        entrySlot = slot;
        return slot < 0 ? slot : kPackOk;
    }
    int Close(int& slot)
    {
        if (slot < 0)
            return kPackOk;
        const int closed = PackCloseFile(state_, slot);
        // Marks the slot as closed even if closing failed, so the destructor does not close it
        // again.
        slot = -1;
        return closed;
    }

    PackState state_;
    PackEntry entry_;
    int begun_ = kPackOk;
    int source_ = -1;
    int target_ = -1;
};

int WriteHeader(PackState& state, int slot, const CompressedFileHeader& header)
{
    const auto bytes = EncodeCompressedFileHeader(header);
    // Seeking to the start lets the same function write the placeholder and later replace it. Both
    // have the same size, so the data behind the header is not touched.
    if (PackSeek(state, slot, 0, 0) != 0
        || PackWriteFile(state, slot, bytes.data(), bytes.size()) != bytes.size())
        return kPackShortWrite;
    return kPackOk;
}

int CompressInto(EngineSession& session, const std::string& source, const std::string& target,
    const CompressedFileProgress& progress, bool& targetOpened)
{
    PackState& state = session.State();
    PackEntry& entry = session.Entry();
    // The source is opened first, so a missing or unreadable source leaves an existing target
    // alone.
    if (const int opened = session.OpenSource(source); opened != kPackOk)
        return opened;
    if (const int opened = session.OpenTarget(target); opened != kPackOk)
        return opened;
    // From here on the target's old contents count as lost, and CompressFile may remove the file
    // on failure.
    targetOpened = true;
    session.WatchProgress(progress);
    // Placeholder header; the real one follows once the entry is known.
    if (const int written = WriteHeader(state, entry.targetSlot, {}); written != kPackOk)
        return written;
    if (const int added = PackAddEntry(state, entry); added != kPackOk)
        return added;
    // The sizes, checksum and method are known only after PackAddEntry has filled them into the
    // entry.
    const CompressedFileHeader header {
        entry.originalSize, entry.compressedSize, entry.crc, static_cast<std::uint16_t>(entry.method)};
    if (const int written = WriteHeader(state, entry.targetSlot, header); written != kPackOk)
        return written;
    // The close comes before the size check, so that the size on disk includes everything written
    // through the slot.
    if (const int closed = session.CloseTarget(); closed != kPackOk)
        return closed;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(target, error);
    if (error || size < kCompressedFileHeaderSize + entry.compressedSize)
        return kPackShortWrite;
    // Reports completion once the file is finished; the answer is ignored because there is nothing
    // left to cancel.
    if (progress)
        progress(entry.originalSize, entry.originalSize);
    return kPackOk;
}

// Reads and checks the header against the source file before a target is touched.
int ReadHeader(EngineSession& session, CompressedFileHeader& header)
{
    PackState& state = session.State();
    const int slot = session.Entry().sourceSlot;
    std::array<std::uint8_t, kCompressedFileHeaderSize> bytes {};
    // A file shorter than the header is reported as corrupt data, not as a read failure.
    if (PackReadFile(state, slot, bytes.data(), bytes.size()) != bytes.size())
        return kPackCorruptData;
    header = DecodeCompressedFileHeader(bytes);
    struct stat status { };
    if (PackGetFileInfo(state, slot, status) != kPackOk)
        return kPackReadFailed;
    // The sum is made in 64 bits, since a compressed size near 4294967295 plus the header would
    // wrap in 32. Extra bytes after the data are accepted.
    if (static_cast<std::uint64_t>(status.st_size)
        < kCompressedFileHeaderSize + std::uint64_t {header.compressedSize})
        return kPackCorruptData;
    if (header.method != kPackMethodStored && header.method != kPackMethodLzh)
        return kPackUnknownMethod;
    return kPackOk;
}

} // namespace

std::array<std::uint8_t, kCompressedFileHeaderSize> EncodeCompressedFileHeader(
    const CompressedFileHeader& header)
{
    // Fields sit at offsets 0, 4, 8 and 12, which the decoder repeats and must keep in step. The
    // array starts zeroed, so bytes no field covers are written as zero.
    std::array<std::uint8_t, kCompressedFileHeaderSize> bytes {};
    PutBigEndian(bytes.data() + 0, header.originalSize, 4);
    PutBigEndian(bytes.data() + 4, header.compressedSize, 4);
    PutBigEndian(bytes.data() + 8, header.crc, 4);
    PutBigEndian(bytes.data() + 12, header.method, 2);
    return bytes;
}

CompressedFileHeader DecodeCompressedFileHeader(
    std::span<const std::uint8_t, kCompressedFileHeaderSize> bytes)
{
    return {GetBigEndian(bytes.data() + 0, 4), GetBigEndian(bytes.data() + 4, 4),
        GetBigEndian(bytes.data() + 8, 4), static_cast<std::uint16_t>(GetBigEndian(bytes.data() + 12, 2))};
}

int CompressFile(const std::string& source, const std::string& target, const CompressedFileProgress& progress)
{
    if (SameFile(source, target))
        return kPackBadArgument;
    bool targetOpened = false;
    int result;
    {
        // The inner block ends the session, and so closes the files, before the target is removed
        // below.
        EngineSession session;
        result = session.Begun() != kPackOk ? session.Begun()
                                            : CompressInto(session, source, target, progress, targetOpened);
        // The error number lives in the session's state and has to be read before the block ends.
        // It turns a short write into the more exact no-space status when the disk or the quota is
        // full.
        const int writeError = session.State().writeError;
        if (result == kPackShortWrite && (writeError == ENOSPC || writeError == EDQUOT))
            result = kPackNoSpace;
    }
    // A target this call never opened is someone else's file: it stays as it is.
    if (result != kPackOk && targetOpened) {
        std::error_code ignored;
        std::filesystem::remove(target, ignored);
    }
    return result;
}

int DecompressFile(
    const std::string& source, const std::string& target, const CompressedFileProgress& progress)
{
    if (SameFile(source, target))
        return kPackBadArgument;
    bool targetOpened = false;
    int result;
    {
        EngineSession session;
        // The lambda is called on the spot, so each early return only sets the result and the
        // cleanup below still runs.
        result = [&] {
            if (session.Begun() != kPackOk)
                return session.Begun();
            if (const int opened = session.OpenSource(source); opened != kPackOk)
                return opened;
            CompressedFileHeader header;
            // A source with a bad header fails here, before the target is opened, so an existing
            // target keeps its contents.
            if (const int read = ReadHeader(session, header); read != kPackOk)
                return read;
            PackEntry& entry = session.Entry();
            // The engine takes the sizes, checksum and method from the entry, so they are copied
            // from the header before extraction.
            entry.originalSize = header.originalSize;
            entry.compressedSize = header.compressedSize;
            entry.crc = header.crc;
            entry.method = header.method;
            if (const int opened = session.OpenTarget(target); opened != kPackOk)
                return opened;
            targetOpened = true;
            session.WatchProgress(progress);
            if (const int extracted = PackExtractEntry(session.State(), entry); extracted != kPackOk)
                return extracted;
            if (const int closed = session.CloseTarget(); closed != kPackOk)
                return closed;
            if (progress)
                progress(entry.originalSize, entry.originalSize);
            return kPackOk;
        }();
    }
    if (result != kPackOk && targetOpened) {
        std::error_code ignored;
        // A failed expansion leaves the target in place but empty, so no partial contents can be
        // taken for a result. An error while emptying it is ignored, and the first failure is what
        // the caller gets.
        std::filesystem::resize_file(target, 0, ignored);
    }
    return result;
}
