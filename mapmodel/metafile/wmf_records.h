// The framing of Windows metafiles: the optional placeable header, the metafile header and the
// records after it, read from a byte span. Each record's size is checked against the bytes
// that are left before it is handed out; what a record holds is checked by wmf_player.
#pragma once

#include "mapmodel/metafile/metafile_bytes.h"

#include <cstdint>
#include <span>
#include <string>

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableHeaderSize = 22;

struct WmfPlaceableHeader {
    // The picture's box in the metafile's logical units.
    int16_t left = 0, top = 0, right = 0, bottom = 0;
    uint16_t unitsPerInch = 0;
};

struct WmfHeader {
    bool placeable = false;
    WmfPlaceableHeader placeableHeader;
    uint16_t type = 0;
    uint16_t version = 0;
    // The metafile's size (from its header on) in bytes, twice the stated word count; less the
    // placeable header's 22 bytes where the writer counted them too.
    uint64_t size = 0;
    uint16_t objects = 0;
    uint32_t largestRecordWords = 0;
};

struct WmfRecord {
    // The record's function number; its low byte tells the kind.
    uint16_t function = 0;
    // The whole record, size and function fields included.
    MetafileBytes bytes;
    size_t offset = 0;

    uint8_t Kind() const { return uint8_t(function & 0xFF); }
};

enum class WmfReadStatus {
    kOk,
    // Fewer bytes than the headers, or no metafile header.
    kNotWmf,
    // The metafile's stated size runs past the end of the bytes (beyond a counted placeable
    // header, see ReadWmfHeader).
    kSizeExceedsFile,
    // A record whose size is below 3 words or runs past the end of the metafile.
    kBadRecord,
};

WmfReadStatus ReadWmfHeader(std::span<const uint8_t> bytes, WmfHeader& header);

// Walks the records after the header up to the end-of-file record (or the end of the metafile).
class CWmfRecordReader {
public:
    static constexpr WmfReadStatus kOk = WmfReadStatus::kOk;

    explicit CWmfRecordReader(std::span<const uint8_t> bytes);

    WmfReadStatus GetStatus() const { return status_; }
    const WmfHeader& GetHeader() const { return header_; }
    // The next record, the end-of-file record included; false at the end or on a bad record.
    bool Next(WmfRecord& record);

private:
    MetafileBytes bytes_;
    WmfHeader header_;
    WmfReadStatus status_;
    size_t offset_ = 0;
    bool ended_ = false;
};

// "POLYGON" for 0x0324; a number for kinds without a name.
std::string WmfRecordName(uint16_t function);
