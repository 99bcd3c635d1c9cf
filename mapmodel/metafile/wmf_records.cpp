/*
 * Reads the framing of a Windows metafile and names its record kinds. ReadWmfHeader decodes the
 * optional placeable header and the metafile header and settles how many bytes belong to the
 * metafile. CWmfRecordReader runs it once in its constructor, cuts the bytes down to that size and
 * moves offset_ on with each Next until an end record, the end of the bytes or a bad size stops
 * it. The status has to be looked at after the loop, because Next returns false both for a normal
 * end and for a bad record.
 */
#include "mapmodel/metafile/wmf_records.h"

#include <uwmf.h>

#include <array>
#include <cstddef>

namespace {

// The least a record can have: a 32-bit size, counted in 16-bit words, and the 16-bit function
// number.
constexpr size_t kRecordFrameSize = U_SIZE_METARECORD;
constexpr size_t kHeaderSize = U_SIZE_WMRHEADER;
// The header states its own size in words, so the 18 bytes of kHeaderSize compare as 9.
constexpr uint16_t kHeaderWords = kHeaderSize / 2;

// Indexed by the low byte of the function number, so an entry's position is its meaning and none
// may be added or dropped in the middle. A two-character entry marks a kind without a name;
// WmfRecordName tells it by that length, so a real name needs at least three characters, as EOF
// has.
constexpr std::array<const char*, 256> kRecordNames = {
    "EOF",
    "SETBKCOLOR",
    "SETBKMODE",
    "SETMAPMODE",
    "SETROP2",
    "SETRELABS",
    "SETPOLYFILLMODE",
    "SETSTRETCHBLTMODE",
    "SETTEXTCHAREXTRA",
    "SETTEXTCOLOR",
    "SETTEXTJUSTIFICATION",
    "SETWINDOWORG",
    "SETWINDOWEXT",
    "SETVIEWPORTORG",
    "SETVIEWPORTEXT",
    "OFFSETWINDOWORG",
    "SCALEWINDOWEXT",
    "OFFSETVIEWPORTORG",
    "SCALEVIEWPORTEXT",
    "LINETO",
    "MOVETO",
    "EXCLUDECLIPRECT",
    "INTERSECTCLIPRECT",
    "ARC",
    "ELLIPSE",
    "FLOODFILL",
    "PIE",
    "RECTANGLE",
    "ROUNDRECT",
    "PATBLT",
    "SAVEDC",
    "SETPIXEL",
    "OFFSETCLIPRGN",
    "TEXTOUT",
    "BITBLT",
    "STRETCHBLT",
    "POLYGON",
    "POLYLINE",
    "ESCAPE",
    "RESTOREDC",
    "FILLREGION",
    "FRAMEREGION",
    "INVERTREGION",
    "PAINTREGION",
    "SELECTCLIPREGION",
    "SELECTOBJECT",
    "SETTEXTALIGN",
    "DRAWTEXT",
    "CHORD",
    "SETMAPPERFLAGS",
    "EXTTEXTOUT",
    "SETDIBTODEV",
    "SELECTPALETTE",
    "REALIZEPALETTE",
    "ANIMATEPALETTE",
    "SETPALENTRIES",
    "POLYPOLYGON",
    "RESIZEPALETTE",
    "3A",
    "3B",
    "3C",
    "3D",
    "3E",
    "3F",
    "DIBBITBLT",
    "DIBSTRETCHBLT",
    "DIBCREATEPATTERNBRUSH",
    "STRETCHDIB",
    "44",
    "45",
    "46",
    "47",
    "EXTFLOODFILL",
    "49",
    "4A",
    "4B",
    "4C",
    "4D",
    "4E",
    "4F",
    "50",
    "51",
    "52",
    "53",
    "54",
    "55",
    "56",
    "57",
    "58",
    "59",
    "5A",
    "5B",
    "5C",
    "5D",
    "5E",
    "5F",
    "60",
    "61",
    "62",
    "63",
    "64",
    "65",
    "66",
    "67",
    "68",
    "69",
    "6A",
    "6B",
    "6C",
    "6D",
    "6E",
    "6F",
    "70",
    "71",
    "72",
    "73",
    "74",
    "75",
    "76",
    "77",
    "78",
    "79",
    "7A",
    "7B",
    "7C",
    "7D",
    "7E",
    "7F",
    "80",
    "81",
    "82",
    "83",
    "84",
    "85",
    "86",
    "87",
    "88",
    "89",
    "8A",
    "8B",
    "8C",
    "8D",
    "8E",
    "8F",
    "90",
    "91",
    "92",
    "93",
    "94",
    "95",
    "96",
    "97",
    "98",
    "99",
    "9A",
    "9B",
    "9C",
    "9D",
    "9E",
    "9F",
    "A0",
    "A1",
    "A2",
    "A3",
    "A4",
    "A5",
    "A6",
    "A7",
    "A8",
    "A9",
    "AA",
    "AB",
    "AC",
    "AD",
    "AE",
    "AF",
    "B0",
    "B1",
    "B2",
    "B3",
    "B4",
    "B5",
    "B6",
    "B7",
    "B8",
    "B9",
    "BA",
    "BB",
    "BC",
    "BD",
    "BE",
    "BF",
    "C0",
    "C1",
    "C2",
    "C3",
    "C4",
    "C5",
    "C6",
    "C7",
    "C8",
    "C9",
    "CA",
    "CB",
    "CC",
    "CD",
    "CE",
    "CF",
    "D0",
    "D1",
    "D2",
    "D3",
    "D4",
    "D5",
    "D6",
    "D7",
    "D8",
    "D9",
    "DA",
    "DB",
    "DC",
    "DD",
    "DE",
    "DF",
    "E0",
    "E1",
    "E2",
    "E3",
    "E4",
    "E5",
    "E6",
    "E7",
    "E8",
    "E9",
    "EA",
    "EB",
    "EC",
    "ED",
    "EE",
    "EF",
    "DELETEOBJECT",
    "F1",
    "F2",
    "F3",
    "F4",
    "F5",
    "F6",
    "CREATEPALETTE",
    "F8",
    "CREATEPATTERNBRUSH",
    "CREATEPENINDIRECT",
    "CREATEFONTINDIRECT",
    "CREATEBRUSHINDIRECT",
    "CREATEBITMAPINDIRECT",
    "CREATEBITMAP",
    "CREATEREGION",
};

// True when the records from the header on walk, record by record, to an end-of-file record that
// ends exactly at the end of the bytes.
bool RecordsEndWithEofAtTheEnd(const MetafileBytes& bytes, size_t headerAt)
{
    size_t at = headerAt + kHeaderSize;
    while (bytes.Has(at, kRecordFrameSize)) {
        const uint64_t size = uint64_t(bytes.U32(at)) * 2;
        // A size of zero would leave the position where it is and the walk would never end; other
        // sizes below the frame would land inside the same record.
        if (size < kRecordFrameSize || !bytes.Has(at, size))
            return false;
        // The first end record decides: bytes left behind it make the answer false.
        if ((bytes.U16(at + offsetof(U_METARECORD, iType)) & 0xFF) == U_WMR_EOF)
            return at + size == bytes.Size();
        at += size;
    }
    return false;
}

} // namespace

WmfReadStatus ReadWmfHeader(std::span<const uint8_t> span, WmfHeader& header)
{
    MetafileBytes bytes(span);
    // A caller may pass a header used before; without the reset a metafile with no placeable
    // header would keep the old flag and box.
    header = {};
    size_t at = 0;
    if (bytes.Has(0, 4) && bytes.U32(0) == kPlaceableKey) {
        if (!bytes.Has(0, kPlaceableHeaderSize))
            return WmfReadStatus::kNotWmf;
        header.placeable = true;
        WmfPlaceableHeader& p = header.placeableHeader;
        // Dst holds four 16-bit values in the order left, top, right, bottom, hence the steps of 2
        // bytes.
        p.left = bytes.S16(offsetof(U_WMRPLACEABLE, Dst));
        p.top = bytes.S16(offsetof(U_WMRPLACEABLE, Dst) + 2);
        p.right = bytes.S16(offsetof(U_WMRPLACEABLE, Dst) + 4);
        p.bottom = bytes.S16(offsetof(U_WMRPLACEABLE, Dst) + 6);
        p.unitsPerInch = bytes.U16(offsetof(U_WMRPLACEABLE, Inch));
        at = kPlaceableHeaderSize;
    }
    if (!bytes.Has(at, kHeaderSize))
        return WmfReadStatus::kNotWmf;
    header.type = bytes.U16(at + offsetof(U_WMRHEADER, iType));
    uint16_t headerWords = bytes.U16(at + offsetof(U_WMRHEADER, Size16w));
    header.version = bytes.U16(at + offsetof(U_WMRHEADER, version));
    // Widened before doubling, since a word count of 0x80000000 or more would overflow 32 bits.
    header.size = uint64_t(bytes.U32(at + offsetof(U_WMRHEADER, Sizew))) * 2;
    header.objects = bytes.U16(at + offsetof(U_WMRHEADER, nObjects));
    header.largestRecordWords = bytes.U32(at + offsetof(U_WMRHEADER, maxSize));
    // Memory (1) or disk (2) metafiles with the one header size there is.
    if ((header.type != 1 && header.type != 2) || headerWords != kHeaderWords || header.size < kHeaderSize)
        return WmfReadStatus::kNotWmf;
    if (!bytes.Has(at, header.size)) {
        // Some writers (Inkscape) count the placeable header in the size as well. Such a
        // metafile is whole when its records end with the end record at the end of the bytes.
        const bool countsPlaceableHeader = bytes.Size() >= at
            && header.size == bytes.Size() - at + kPlaceableHeaderSize
            && RecordsEndWithEofAtTheEnd(bytes, at);
        if (!countsPlaceableHeader)
            return WmfReadStatus::kSizeExceedsFile;
        // In a 1022-byte file with a placeable header, at is 22 and 1000 bytes remain. A stated
        // size of 1022 equals 1000 + 22, so the size becomes 1000, which the reader can cut out
        // from offset 22.
        header.size = bytes.Size() - at;
    }
    return WmfReadStatus::kOk;
}

CWmfRecordReader::CWmfRecordReader(std::span<const uint8_t> bytes)
{
    status_ = ReadWmfHeader(bytes, header_);
    if (status_ == WmfReadStatus::kOk) {
        size_t at = header_.placeable ? kPlaceableHeaderSize : 0;
        // Bytes beyond the metafile's size are cut off here, so a record that runs past it is bad
        // even when the file goes on.
        bytes_ = MetafileBytes(bytes).Sub(at, header_.size);
        // Offsets count from the metafile header, not from the start of the file, so the first
        // record is at 18 with or without a placeable header.
        offset_ = kHeaderSize;
    }
}

bool CWmfRecordReader::Next(WmfRecord& record)
{
    if (status_ != WmfReadStatus::kOk || ended_)
        return false;
    // Too few bytes for another frame count as a normal end, so a metafile without an end record
    // still finishes with kOk.
    if (!bytes_.Has(offset_, kRecordFrameSize)) {
        ended_ = true;
        return false;
    }
    uint64_t size = uint64_t(bytes_.U32(offset_)) * 2;
    if (size < kRecordFrameSize || !bytes_.Has(offset_, size)) {
        status_ = WmfReadStatus::kBadRecord;
        return false;
    }
    record.function = bytes_.U16(offset_ + offsetof(U_METARECORD, iType));
    record.bytes = bytes_.Sub(offset_, size);
    record.offset = offset_;
    offset_ += size;
    // The end record itself is still handed out; the call after it returns false.
    ended_ = record.Kind() == U_WMR_EOF;
    return true;
}

std::string WmfRecordName(uint16_t function)
{
    // The mask gives 0 to 255, so the lookup fits the table for any function number. For 0x0149
    // the entry is "49", two characters long, and the result is the whole number in decimal,
    // "329".
    const char* name = kRecordNames[function & 0xFF];
    // Kinds without a record of their own have their number as their name.
    if (name[2] == '\0')
        return std::to_string(function);
    return name;
}
