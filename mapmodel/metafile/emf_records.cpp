/*
 * Reads the header of an enhanced metafile, walks the records behind it and turns its UTF-16 text
 * into UTF-8. Building a CEmfRecordReader runs ReadEmfHeader once; its status decides whether Next
 * hands out anything, and the header's own size sets where the walk starts. Each later record
 * moves the offset on by its stated size, after that size was checked against the bytes left. The
 * records handed out are views into the caller's span, so that memory has to outlive them.
 */
#include "mapmodel/metafile/emf_records.h"

#include <uemf.h>

#include <array>
#include <cstddef>

namespace {

constexpr uint32_t kEmrHeader = U_EMR_HEADER;
constexpr uint32_t kEmrEof = U_EMR_EOF;
constexpr size_t kRecordFrameSize = sizeof(U_EMR);
// Without the pixel-format and micrometre fields of later versions.
constexpr size_t kMinHeaderSize = U_SIZE_EMRHEADER_MIN;

// Indexed by record type minus one, so the order is the numbering: "UNDEF69" stands at index 68
// only to keep ABORTPATH at 68 and COMMENT at 70. An entry left out would shift each later name
// and leave a null pointer at the end.
constexpr std::array<const char*, U_EMR_MAX> kRecordNames = {
    "HEADER",
    "POLYBEZIER",
    "POLYGON",
    "POLYLINE",
    "POLYBEZIERTO",
    "POLYLINETO",
    "POLYPOLYLINE",
    "POLYPOLYGON",
    "SETWINDOWEXTEX",
    "SETWINDOWORGEX",
    "SETVIEWPORTEXTEX",
    "SETVIEWPORTORGEX",
    "SETBRUSHORGEX",
    "EOF",
    "SETPIXELV",
    "SETMAPPERFLAGS",
    "SETMAPMODE",
    "SETBKMODE",
    "SETPOLYFILLMODE",
    "SETROP2",
    "SETSTRETCHBLTMODE",
    "SETTEXTALIGN",
    "SETCOLORADJUSTMENT",
    "SETTEXTCOLOR",
    "SETBKCOLOR",
    "OFFSETCLIPRGN",
    "MOVETOEX",
    "SETMETARGN",
    "EXCLUDECLIPRECT",
    "INTERSECTCLIPRECT",
    "SCALEVIEWPORTEXTEX",
    "SCALEWINDOWEXTEX",
    "SAVEDC",
    "RESTOREDC",
    "SETWORLDTRANSFORM",
    "MODIFYWORLDTRANSFORM",
    "SELECTOBJECT",
    "CREATEPEN",
    "CREATEBRUSHINDIRECT",
    "DELETEOBJECT",
    "ANGLEARC",
    "ELLIPSE",
    "RECTANGLE",
    "ROUNDRECT",
    "ARC",
    "CHORD",
    "PIE",
    "SELECTPALETTE",
    "CREATEPALETTE",
    "SETPALETTEENTRIES",
    "RESIZEPALETTE",
    "REALIZEPALETTE",
    "EXTFLOODFILL",
    "LINETO",
    "ARCTO",
    "POLYDRAW",
    "SETARCDIRECTION",
    "SETMITERLIMIT",
    "BEGINPATH",
    "ENDPATH",
    "CLOSEFIGURE",
    "FILLPATH",
    "STROKEANDFILLPATH",
    "STROKEPATH",
    "FLATTENPATH",
    "WIDENPATH",
    "SELECTCLIPPATH",
    "ABORTPATH",
    "UNDEF69",
    "COMMENT",
    "FILLRGN",
    "FRAMERGN",
    "INVERTRGN",
    "PAINTRGN",
    "EXTSELECTCLIPRGN",
    "BITBLT",
    "STRETCHBLT",
    "MASKBLT",
    "PLGBLT",
    "SETDIBITSTODEVICE",
    "STRETCHDIBITS",
    "EXTCREATEFONTINDIRECTW",
    "EXTTEXTOUTA",
    "EXTTEXTOUTW",
    "POLYBEZIER16",
    "POLYGON16",
    "POLYLINE16",
    "POLYBEZIERTO16",
    "POLYLINETO16",
    "POLYPOLYLINE16",
    "POLYPOLYGON16",
    "POLYDRAW16",
    "CREATEMONOBRUSH",
    "CREATEDIBPATTERNBRUSHPT",
    "EXTCREATEPEN",
    "POLYTEXTOUTA",
    "POLYTEXTOUTW",
    "SETICMMODE",
    "CREATECOLORSPACE",
    "SETCOLORSPACE",
    "DELETECOLORSPACE",
    "GLSRECORD",
    "GLSBOUNDEDRECORD",
    "PIXELFORMAT",
    "DRAWESCAPE",
    "EXTESCAPE",
    "UNDEF107",
    "SMALLTEXTOUT",
    "FORCEUFIMAPPING",
    "NAMEDESCAPE",
    "COLORCORRECTPALETTE",
    "SETICMPROFILEA",
    "SETICMPROFILEW",
    "ALPHABLEND",
    "SETLAYOUT",
    "TRANSPARENTBLT",
    "UNDEF117",
    "GRADIENTFILL",
    "SETLINKEDUFIS",
    "SETTEXTJUSTIFICATION",
    "COLORMATCHTOTARGETW",
    "CREATECOLORSPACEW",
};

// Expects a code point up to 0x10FFFF that is no surrogate; Utf16ToUtf8 sees to both. U+20AC takes
// the three-byte branch: 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C give E2 82 AC.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | c >> 18);
        out += char(0x80 | (c >> 12 & 0x3F));
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

MetafileRect ReadRect(const MetafileBytes& bytes, size_t offset)
{
    return {bytes.S32(offset), bytes.S32(offset + 4), bytes.S32(offset + 8), bytes.S32(offset + 12)};
}

} // namespace

std::string Utf16ToUtf8(MetafileBytes units, size_t count, bool stopAtNul)
{
    std::string out;
    // Both limits count: a count larger than the bytes ends at the last whole unit.
    for (size_t i = 0; i < count && units.Has(i * 2, 2); ++i) {
        char32_t c = units.U16(i * 2);
        if (c == 0 && stopAtNul)
            break;
        // The second unit must lie within count as well as within the bytes, or a pair cut by
        // count would read beyond the text.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < count && units.Has(i * 2 + 2, 2)) {
            char32_t low = units.U16(i * 2 + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step of i
                // then skips the low half, which would otherwise come out again as U+FFFD.
                AppendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        // A high surrogate without its partner lands here too; the unit after it is read on its
        // own in the next pass.
        AppendUtf8(out, c >= 0xD800 && c < 0xE000 ? 0xFFFD : c);
    }
    return out;
}

// The caller's header is written only after all checks have passed, so kNotEmf leaves it as it
// was.
EmfReadStatus ReadEmfHeader(std::span<const uint8_t> span, EmfHeader& header)
{
    MetafileBytes bytes(span);
    if (!bytes.Has(0, kMinHeaderSize) || bytes.U32(0) != kEmrHeader)
        return EmfReadStatus::kNotEmf;
    uint32_t size = bytes.U32(offsetof(U_EMR, nSize));
    // The size comes from the file: it must cover the fixed fields read below and itself fit the
    // span, since it later bounds the description and the walk.
    if (size < kMinHeaderSize || !bytes.Has(0, size)
        || bytes.U32(offsetof(U_EMRHEADER, dSignature)) != U_ENHMETA_SIGNATURE)
        return EmfReadStatus::kNotEmf;
    header.bounds = ReadRect(bytes, offsetof(U_EMRHEADER, rclBounds));
    header.frame = ReadRect(bytes, offsetof(U_EMRHEADER, rclFrame));
    header.version = bytes.U32(offsetof(U_EMRHEADER, nVersion));
    header.bytes = bytes.U32(offsetof(U_EMRHEADER, nBytes));
    header.records = bytes.U32(offsetof(U_EMRHEADER, nRecords));
    header.handles = bytes.U16(offsetof(U_EMRHEADER, nHandles));
    header.devicePixelsWide = bytes.S32(offsetof(U_EMRHEADER, szlDevice));
    header.devicePixelsHigh = bytes.S32(offsetof(U_EMRHEADER, szlDevice) + 4);
    header.deviceMillimetresWide = bytes.S32(offsetof(U_EMRHEADER, szlMillimeters));
    header.deviceMillimetresHigh = bytes.S32(offsetof(U_EMRHEADER, szlMillimeters) + 4);
    // Cleared first so that a reused header keeps no old values when this record is too short for
    // the fields.
    header.deviceMicrometresWide = header.deviceMicrometresHigh = 0;
    if (size >= sizeof(U_EMRHEADER)) {
        header.deviceMicrometresWide = bytes.S32(offsetof(U_EMRHEADER, szlMicrometers));
        header.deviceMicrometresHigh = bytes.S32(offsetof(U_EMRHEADER, szlMicrometers) + 4);
    }
    uint32_t count = bytes.U32(offsetof(U_EMRHEADER, nDescription));
    uint32_t offset = bytes.U32(offsetof(U_EMRHEADER, offDescription));
    MetafileBytes record = bytes.Sub(0, size);
    header.description.clear();
    // The text must start behind the fixed fields and end within the header record, not just
    // within the file. With size 208 and offset 108, a count of 50 fits exactly and 51 leaves the
    // description empty. NULs do not stop the conversion, because they separate the parts of a
    // description.
    if (count != 0 && offset >= kMinHeaderSize && record.Has(offset, uint64_t(count) * 2))
        header.description = Utf16ToUtf8(record.Sub(offset, uint64_t(count) * 2), count, false);
    return EmfReadStatus::kOk;
}

CEmfRecordReader::CEmfRecordReader(std::span<const uint8_t> bytes)
    : bytes_(bytes)
{
    status_ = ReadEmfHeader(bytes, header_);
    if (status_ == EmfReadStatus::kOk) {
        // The stated size may be smaller than the bytes (padding after the metafile).
        if (header_.bytes >= kMinHeaderSize && header_.bytes < bytes_.Size())
            bytes_ = bytes_.Sub(0, header_.bytes);
        // Starts behind the header, so Next never hands it out. If the stated file size cut the
        // bytes shorter than the header record, the first Next finds nothing left and ends with
        // kOk.
        offset_ = bytes_.U32(offsetof(U_EMR, nSize));
    }
}

bool CEmfRecordReader::Next(EmfRecord& record)
{
    if (status_ != EmfReadStatus::kOk || ended_)
        return false;
    // A few stray bytes after the last record are padding, not a record.
    if (!bytes_.Has(offset_, kRecordFrameSize)) {
        // Running out of bytes without an end-of-file record counts as a normal end; the status
        // stays kOk.
        ended_ = true;
        return false;
    }
    uint32_t type = bytes_.U32(offset_);
    uint32_t size = bytes_.U32(offset_ + offsetof(U_EMR, nSize));
    // The lower limit also keeps the walk moving: a size of 0 would return the same record
    // forever. The bad status stays, so later calls fail at once.
    if (size < kRecordFrameSize || !bytes_.Has(offset_, size)) {
        status_ = EmfReadStatus::kBadRecord;
        return false;
    }
    record.type = type;
    record.bytes = bytes_.Sub(offset_, size);
    record.offset = offset_;
    offset_ += size;
    // The end-of-file record itself is still returned; whatever follows it is not read.
    ended_ = type == kEmrEof;
    return true;
}

std::string EmfRecordName(uint32_t type)
{
    // Type 0 has to be kept out, as type - 1 would wrap to a huge index; it comes back as "0".
    if (type >= 1 && type <= kRecordNames.size())
        return kRecordNames[type - 1];
    return std::to_string(type);
}
