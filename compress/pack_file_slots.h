// The engine's file slots: slots 0 to 19 of a state each hold one open binary file stream
// and its name. Callers and the engine move all bytes through them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/stat.h>

struct PackState;
struct PackFileSlot;

// Mode flags of PackOpenFile.
constexpr int kPackOpenRead = 1;
constexpr int kPackOpenWrite = 2;
constexpr int kPackOpenAppend = 4;
constexpr int kPackOpenCreate = 8;
constexpr int kPackOpenExclusive = 16; // with 8: fail when the file exists already

constexpr int kPackOpenSource = kPackOpenRead; // 1
constexpr int kPackOpenTarget = kPackOpenCreate | kPackOpenWrite; // 10

// Opens a file in the first free slot: the slot number, kPackBadArgument for a null name or
// no mode, kPackCannotOpen, kPackNoFreeSlot (file closed again).
int PackOpenFile(PackState& state, const char* name, int modeFlags);
// 0, kPackBadSlot for a slot out of range or not open, kPackShortWrite when buffered output
// could not be written out.
int PackCloseFile(PackState& state, int slot);

// Bytes transferred; 0 for a bad slot, a null buffer or length 0.
std::size_t PackReadFile(PackState& state, int slot, void* buffer, std::size_t length);
std::size_t PackWriteFile(PackState& state, int slot, const void* buffer, std::size_t length);
// A byte, or -1 at the end of the file or for a bad slot.
int PackGetByte(PackState& state, int slot);
// The byte, or -1 on failure or for a bad slot.
int PackPutByte(PackState& state, int byte, int slot);
// Position, or -1. Origin 0 start, 1 current, 2 end.
std::int64_t PackTell(PackState& state, int slot);
std::int64_t PackSeek(PackState& state, int slot, std::int64_t offset, int origin);
// Flushes buffered output: 0, kPackBadSlot or kPackShortWrite.
int PackFlushFile(PackState& state, int slot);

// File status of the open slot's file: 0, -1 when it cannot be read, kPackBadSlot.
int PackGetFileInfo(PackState& state, int slot, struct stat& status);

// The slot record of an open or reserved slot, else null.
PackFileSlot* PackGetSlot(PackState& state, int slot);
// Sets the reserved flag of a free slot, and clears it again: 0 or kPackBadSlot.
int PackReserveSlot(PackState& state, int slot);
int PackReleaseSlot(PackState& state, int slot);
// Exchanges two slot records and the caller's two slot numbers: 0, -1 when they are equal,
// kPackBadSlot when out of range.
int PackSwapSlots(PackState& state, int& a, int& b);

// True for a slot number 0 to 19 whose slot is open.
bool PackIsOpenSlot(const PackState& state, int slot);
