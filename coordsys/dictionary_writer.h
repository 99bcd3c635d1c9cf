// Writing dictionary files: records in their stored form (little-endian, optionally scrambled),
// sorted by key, behind the file's magic number. The library only reads dictionaries; the
// dictionary generator and the tests write them with this.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "coordsys/dictionary_file.h"

using StoredRecord = std::vector<unsigned char>;

// The stored bytes of a record held in host order. A scramble value of 0 stores it plain;
// any other value scrambles it so that reading undoes it with that start value.
StoredRecord EncodeDictionaryRecord(const void* record, const RecordKind& kind, unsigned char scramble = 0);

// The magic number and the records, sorted by their (unscrambled) keys; the order of records
// with equal keys is kept.
std::vector<unsigned char> BuildDictionaryFile(
    std::uint32_t magic, const RecordKind& kind, std::vector<StoredRecord> records);

// Writes bytes to path through a temporary file beside it; false when that fails.
bool WriteFileAtomically(const std::string& path, const std::vector<unsigned char>& bytes);
