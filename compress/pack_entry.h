// Adding a file's data as one entry (LZH, or stored when coding does not pay) and extracting
// it again, both checked with CRC-32 over the data as stored.
#pragma once

struct PackState;
struct PackEntry;

// Packs the source slot's file, from its position, into the target slot at its position;
// fills the entry's sizes, CRC, method and file status. 0, kPackNoMemory, kPackBadSlot,
// kPackCancelled, kPackShortWrite, kPackReadFailed, kPackTooLarge, kPackCannotOpen.
int PackAddEntry(PackState& state, PackEntry& entry);
// Expands the entry whose data begins at the source slot's position into the target slot. The
// caller fills the slots, sizes, CRC and method. The stored bytes are checked before anything
// is written. 0, kPackCannotOpen, kPackNoMemory, kPackCrcMismatch, kPackBadSlot,
// kPackCancelled, kPackNoSpace, kPackCorruptData, kPackUnknownMethod, kPackEnciphered,
// kPackShortWrite, kPackReadFailed, kPackNoTempFile. After a failure the source stands past the
// entry's data.
int PackExtractEntry(PackState& state, PackEntry& entry);

// Copies the entry's original size of bytes from source to target: 0, kPackNoMemory,
// kPackCancelled, kPackReadFailed, kPackShortWrite.
int PackStoreFile(PackState& state, PackEntry& entry);
// Copies a stored entry's bytes to the target: 0, kPackNoMemory, kPackCancelled,
// kPackReadFailed, kPackShortWrite.
int PackExtractStored(PackState& state, PackEntry& entry);
