#include "coordsys/dictionary_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

StoredRecord EncodeDictionaryRecord(const void* record, const RecordKind& kind, unsigned char scramble)
{
    StoredRecord bytes(kind.size);
    std::memcpy(bytes.data(), record, kind.size);
    // Stored numbers are little-endian: the conversion is its own inverse.
    SwapRecordByteOrder(bytes.data(), bytes.size(), kind.layout);
    bytes[kind.scrambleOffset] = 0;
    if (scramble == 0) {
        return bytes;
    }
    // Reading walks r = r ^ stored and takes r as the byte; so each stored byte is the running
    // value XOR the wanted byte. The scramble byte itself must be stored as its value.
    unsigned char running = scramble;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == kind.scrambleOffset) {
            bytes[i] = scramble;
            running = static_cast<unsigned char>(running ^ scramble);
        } else {
            const unsigned char plain = bytes[i];
            bytes[i] = static_cast<unsigned char>(running ^ plain);
            running = plain;
        }
    }
    return bytes;
}

std::vector<unsigned char> BuildDictionaryFile(
    std::uint32_t magic, const RecordKind& kind, std::vector<StoredRecord> records)
{
    std::stable_sort(records.begin(), records.end(), [&kind](const StoredRecord& a, const StoredRecord& b) {
        return CompareRecordKeys(kind, a.data(), b.data()) < 0;
    });
    std::vector<unsigned char> file
        = {static_cast<unsigned char>(magic), static_cast<unsigned char>(magic >> 8),
            static_cast<unsigned char>(magic >> 16), static_cast<unsigned char>(magic >> 24)};
    for (const StoredRecord& record : records) {
        file.insert(file.end(), record.begin(), record.end());
    }
    return file;
}

bool WriteFileAtomically(const std::string& path, const std::vector<unsigned char>& bytes)
{
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    std::error_code error;
    if (!written || !closed) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    std::filesystem::rename(temporary, path, error);
    return !error;
}
