// Entries continued over volumes (removable disks), temporary files and free space. Volumes
// only exist on removable media: on any other folder a volume change fails at once.
#pragma once

#include <cstdint>
#include <string>

struct PackState;
struct PackEntry;

constexpr int kPackVolumeRounds = 10;
constexpr const char* kPackTempPrefix = "mdp";

// Gets the next volume into the drive (asking through event 40) and reopens the source on
// it, positioned after its header: 0, kPackCannotOpen, kPackCancelled (no volume obtained).
int PackNextVolume(PackState& state, PackEntry& entry);
// Copies count bytes between slots with events 43: 0, kPackCannotOpen (fewer bytes copied),
// kPackNoMemory, kPackBadSlot, kPackCancelled.
int PackCopyBytes(PackState& state, int fromSlot, int toSlot, std::uint64_t count);
// Gathers a continued entry into a new temporary file in the target's folder; on success
// tempSlot is open for reading at its start and tempName names it.
int PackGatherContinuedEntry(PackState& state, PackEntry& entry, int& tempSlot, std::string& tempName);

// A name in directory that does not exist yet: directory, '/', a prefix of at most 3
// characters (empty: the engine's own) and a number; empty when none is found.
std::string PackMakeTempName(const std::string& directory, const std::string& prefix);
// The run-time's result of removing the file, -1 for a null name.
int PackDeleteFile(const char* name);

// Free bytes for an unprivileged user on the file system of folder, -1 when the query fails.
std::int64_t PackDiskFreeBytes(PackState& state, const std::string& folder);
// The same, capped at 2147483647 and rounded down to whole kilobytes.
std::int64_t PackDiskFreeBytesCapped(PackState& state, const std::string& folder);
// 1 when the folder's file system answers a free-space query, else 0.
int PackCheckDrive(PackState& state, const std::string& folder);
