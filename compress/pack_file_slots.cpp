/*
 * Keeps stdio streams in the state's fixed table of slots and does all transfers by slot number. A
 * slot whose flags are 0 is free; opening or reserving it sets a flag, and closing resets the
 * whole record. The transfer functions get their stream through OpenStream, which yields null for
 * a number out of range or a slot that is not open, so a bad number ends in an error value. Failed
 * writes, flushes and closes leave their errno in state.writeError.
 */
#include "compress/pack_file_slots.h"

#include <cerrno>
#include <cstdio>
#include <utility>

#include "compress/pack_state.h"

namespace {

bool InRange(int slot)
{
    return slot >= 0 && slot < kPackSlotCount;
}

// Keeps the reason of the first failed write, so that a disk that is full can be told from a
// write that failed otherwise.
void NoteWriteError(PackState& state)
{
    // Callers come here straight after the failing call, before another library call can change
    // errno.
    if (state.writeError == 0)
        state.writeError = errno;
}

std::FILE* OpenStream(PackState& state, int slot)
{
    if (!PackIsOpenSlot(state, slot))
        return nullptr;
    return state.slots[slot].stream.get();
}

// The stdio mode for the engine's mode flags, or null when they select none.
const char* StdioMode(int flags)
{
    const bool read = flags & kPackOpenRead;
    const bool exclusive = flags & kPackOpenExclusive;
    // Create is tested first and so wins over append and write: kPackOpenTarget (8 + 2) gives
    // "wb", which empties an existing file, while adding 16 makes the open fail instead.
    if (flags & kPackOpenCreate) {
        if (read)
            return exclusive ? "w+bx" : "w+b";
        return exclusive ? "wbx" : "wb";
    }
    if (flags & kPackOpenAppend)
        return read ? "a+b" : "ab";
    // Write alone also empties the file; together with read it keeps the contents, but the file
    // must exist.
    if (flags & kPackOpenWrite)
        return read ? "r+b" : "wb";
    if (read)
        return "rb";
    return nullptr;
}

int FreeSlot(const PackState& state)
{
    for (int i = 0; i < kPackSlotCount; ++i) {
        // Reserved slots have a flag set too, so they are passed over.
        if (state.slots[i].flags == 0)
            return i;
    }
    return -1;
}

} // namespace

bool PackIsOpenSlot(const PackState& state, int slot)
{
    return InRange(slot) && (state.slots[slot].flags & kPackSlotOpen) && state.slots[slot].stream;
}

int PackOpenFile(PackState& state, const char* name, int modeFlags)
{
    const char* mode = StdioMode(modeFlags);
    if (!name || !mode)
        return kPackBadArgument;
    // The slot is found before the file is opened, so a full table neither creates nor empties a
    // file.
    const int slot = FreeSlot(state);
    if (slot < 0)
        return kPackNoFreeSlot;
    FileHandle stream(std::fopen(name, mode));
    if (!stream)
        return kPackCannotOpen;
    PackFileSlot& record = state.slots[slot];
    record.stream = std::move(stream);
    record.name = name;
    record.flags = kPackSlotOpen;
    return slot;
}

int PackCloseFile(PackState& state, int slot)
{
    if (!PackIsOpenSlot(state, slot))
        return kPackBadSlot;
    PackFileSlot& record = state.slots[slot];
    // The record gives up the stream first, because fclose ends it even on failure and it must not
    // be closed twice. Buffered output is written here, so a full disk may show only now.
    const int closed = std::fclose(record.stream.release());
    if (closed != 0)
        NoteWriteError(state);
    // The slot becomes free even after a failed close.
    record = PackFileSlot {};
    return closed == 0 ? kPackOk : kPackShortWrite;
}

std::size_t PackReadFile(PackState& state, int slot, void* buffer, std::size_t length)
{
    std::FILE* stream = OpenStream(state, slot);
    if (!stream || !buffer || length == 0)
        return 0;
    // A short count can mean the end of the file or a read error; the two are not told apart.
    return std::fread(buffer, 1, length, stream);
}

std::size_t PackWriteFile(PackState& state, int slot, const void* buffer, std::size_t length)
{
    std::FILE* stream = OpenStream(state, slot);
    if (!stream || !buffer || length == 0)
        return 0;
    // A full count means only that stdio took the bytes; the write itself may still fail in
    // PackFlushFile or PackCloseFile.
    const std::size_t written = std::fwrite(buffer, 1, length, stream);
    if (written < length)
        NoteWriteError(state);
    return written;
}

int PackGetByte(PackState& state, int slot)
{
    std::FILE* stream = OpenStream(state, slot);
    if (!stream)
        return -1;
    const int c = std::getc(stream);
    return c == EOF ? -1 : c;
}

int PackPutByte(PackState& state, int byte, int slot)
{
    std::FILE* stream = OpenStream(state, slot);
    if (!stream)
        return -1;
    // Only the low eight bits are written, so -1 goes out as 0xFF and returns 255, distinct from
    // the failure value.
    const int c = std::putc(byte & 0xFF, stream);
    if (c == EOF)
        NoteWriteError(state);
    return c == EOF ? -1 : c;
}

std::int64_t PackTell(PackState& state, int slot)
{
    std::FILE* stream = OpenStream(state, slot);
    if (!stream)
        return -1;
    return ftello(stream);
}

std::int64_t PackSeek(PackState& state, int slot, std::int64_t offset, int origin)
{
    std::FILE* stream = OpenStream(state, slot);
    if (!stream || origin < 0 || origin > 2)
        return -1;
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (fseeko(stream, static_cast<off_t>(offset), kWhence[origin]) != 0)
        return -1;
    // Gives the new absolute position, so offset 0 with origin 2 yields the file's length.
    return ftello(stream);
}

int PackFlushFile(PackState& state, int slot)
{
    std::FILE* stream = OpenStream(state, slot);
    if (!stream)
        return kPackBadSlot;
    if (std::fflush(stream) == 0)
        return kPackOk;
    NoteWriteError(state);
    return kPackShortWrite;
}

int PackGetFileInfo(PackState& state, int slot, struct stat& status)
{
    std::FILE* stream = OpenStream(state, slot);
    if (!stream)
        return kPackBadSlot;
    // The open stream's status: the name may have been replaced since it was opened.
    return fstat(fileno(stream), &status) == 0 ? kPackOk : -1;
}

PackFileSlot* PackGetSlot(PackState& state, int slot)
{
    // Unlike PackIsOpenSlot, this accepts a slot that is reserved but has no stream.
    if (!InRange(slot) || state.slots[slot].flags == 0)
        return nullptr;
    return &state.slots[slot];
}

int PackReserveSlot(PackState& state, int slot)
{
    if (!InRange(slot) || state.slots[slot].flags != 0)
        return kPackBadSlot;
    state.slots[slot].flags = kPackSlotReserved;
    return kPackOk;
}

int PackReleaseSlot(PackState& state, int slot)
{
    if (!InRange(slot) || !(state.slots[slot].flags & kPackSlotReserved))
        return kPackBadSlot;
    state.slots[slot].flags &= ~kPackSlotReserved;
    return kPackOk;
}

int PackSwapSlots(PackState& state, int& a, int& b)
{
    if (!InRange(a) || !InRange(b))
        return kPackBadSlot;
    if (a == b)
        return -1;
    // Records and numbers are both exchanged, so each variable still leads to its own file: with a
    // = 3 and b = 7, the file from slot 3 now lies in slot 7 and a is 7. Other copies of these
    // numbers are not updated.
    std::swap(state.slots[a], state.slots[b]);
    std::swap(a, b);
    return kPackOk;
}
