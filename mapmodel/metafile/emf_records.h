// The framing of enhanced metafiles: the header record and the sequence of records after it,
// read from a byte span. Each record's size is checked against the bytes that are left before it
// is handed out; what a record holds is checked by whoever reads its fields (emf_player).
#pragma once

#include "mapmodel/metafile/metafile_bytes.h"

#include <cstdint>
#include <span>
#include <string>

// An inclusive rectangle of a metafile (left, top, right, bottom).
struct MetafileRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    friend bool operator==(const MetafileRect&, const MetafileRect&) = default;
};

struct EmfHeader {
    // Device units of the reference device.
    MetafileRect bounds;
    // Hundredths of a millimetre.
    MetafileRect frame;
    uint32_t version = 0;
    // The file's size and record count as the header states them.
    uint32_t bytes = 0;
    uint32_t records = 0;
    uint16_t handles = 0;
    int32_t devicePixelsWide = 0, devicePixelsHigh = 0;
    int32_t deviceMillimetresWide = 0, deviceMillimetresHigh = 0;
    // The same size more precisely, from headers that have it; else 0.
    int32_t deviceMicrometresWide = 0, deviceMicrometresHigh = 0;
    // UTF-8; empty when there is none or it does not fit the header.
    std::string description;
};

struct EmfRecord {
    uint32_t type = 0;
    // The whole record, type and size fields included.
    MetafileBytes bytes;
    // Offset of the record in the file.
    size_t offset = 0;
};

enum class EmfReadStatus {
    kOk,
    // Fewer bytes than a header, or no header record first.
    kNotEmf,
    // A record whose size is below 8 or runs past the end of the file.
    kBadRecord,
};

// Reads the header record: kNotEmf unless the bytes start with one that fits them.
EmfReadStatus ReadEmfHeader(std::span<const uint8_t> bytes, EmfHeader& header);

// Walks the records after the header up to the end-of-file record (or the end of the bytes).
class CEmfRecordReader {
public:
    static constexpr EmfReadStatus kOk = EmfReadStatus::kOk;

    explicit CEmfRecordReader(std::span<const uint8_t> bytes);

    EmfReadStatus GetStatus() const { return status_; }
    const EmfHeader& GetHeader() const { return header_; }
    // The next record, the end-of-file record included; false at the end or on a bad record
    // (then GetStatus() tells which).
    bool Next(EmfRecord& record);

private:
    MetafileBytes bytes_;
    EmfHeader header_;
    EmfReadStatus status_;
    size_t offset_ = 0;
    bool ended_ = false;
};

// "POLYLINE16" for 87; a number for types without a name.
std::string EmfRecordName(uint32_t type);

// UTF-16LE code units to UTF-8; stops at a NUL when stopAtNul is set. Unpaired surrogates
// become U+FFFD.
std::string Utf16ToUtf8(MetafileBytes units, size_t count, bool stopAtNul);
