// Compound files on disk and in byte buffers, through libgsf.
//
// A created file is written to a private temporary file in the target's folder and renamed over
// the target only when the root's Close succeeds (after fsync); a root destroyed without Close,
// or one whose Close fails, leaves the target as it was.
#pragma once

#include "platform/storage/compound_storage.h"

#include <filesystem>

// Whether the file starts with the compound-file signature.
bool IsCompoundFile(const std::filesystem::path& path);
bool IsCompoundBytes(std::span<const std::uint8_t> bytes);

// The root storage of a compound file, for reading. NotCompound when the signature is missing,
// Failed when the file cannot be read or its structure is damaged.
StorageResult<std::unique_ptr<CompoundStorage>> OpenCompoundFile(const std::filesystem::path& path);
// The same over a copy of the bytes.
StorageResult<std::unique_ptr<CompoundStorage>> OpenCompoundBytes(std::span<const std::uint8_t> bytes);

// A new compound file's root, for writing.
StorageResult<std::unique_ptr<CompoundStorage>> CreateCompoundFile(const std::filesystem::path& path);
// The same in memory: a successful Close of the root puts the file's bytes into out, which
// must outlive the root.
std::unique_ptr<CompoundStorage> CreateCompoundBytes(std::vector<std::uint8_t>& out);
