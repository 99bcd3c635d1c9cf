/*
 * Reads a binary metafile element by element: ReadElement fetches the header and first partition
 * through a block buffer, then a decoder turns the parameters into reader state. Later elements
 * depend on that state, since precisions, the VDC type and the width modes decide how following
 * parameters are read, so elements have to be read in file order. Primitives, escapes and external
 * elements are only checked by id, and their bytes stay in the parameter buffer for the caller.
 * Further partitions come from ReadContinuation and are not decoded into the state; the next
 * ReadElement skips those left unread.
 */
#include "graphics/cgm/cgm_reader.h"

#include "graphics/cgm/cgm_elements.h"
#include "graphics/cgm/cgm_parameter_cursor.h"
#include "platform/text/stored_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The standard's default character height: one hundredth of the VDC extent's width.
constexpr double kDefaultCharacterHeightFactor = 0.01;
// Colour tables beyond a 16-bit index are not pictures but hostile files.
constexpr uint64_t kMaxColorTableEntries = 65536;

// Widths are whole bytes and never zero, because sizes are computed as bits / 8 and the colour
// table divides by such a size.
bool ValidPrecision(int32_t bits)
{
    return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Reader state defaults

void CgmReaderState::SetMetafileDefaults()
{
    vdcType = 0;
    integerPrecision = 16;
    realPrecision = kCgmFixed16;
    indexPrecision = 16;
    colorPrecision = 8;
    colorIndexPrecision = 8;
    maximumColorIndex = 63;
    colorValueExtent = {0, 0, 0, 255, 255, 255};
    characterCodingAnnouncer = 0;
    // The VDC type has just gone back to integer, so the cached coordinate size has to be derived
    // again.
    UpdateBytesPerVdc();
}

// Expects vdcType to be current, because the extent and the values derived from it follow the
// type. Init therefore sets the metafile defaults first, and BEGIN PICTURE keeps the type that the
// metafile descriptor chose.
void CgmReaderState::SetPictureDefaults()
{
    scalingMode = 1;
    colorSelectionMode = 0;
    metricScaleFactor = 1.0;
    lineWidthMode = markerSizeMode = edgeWidthMode = 1;
    // Assigned before the clip rectangle, character height, fill reference point and pattern size,
    // which are all computed from it below.
    vdcExtent
        = vdcType == 0 ? std::array<double, 4> {0, 0, 32767, 32767} : std::array<double, 4> {0, 0, 1, 1};
    backgroundColor = {255, 255, 255};
    vdcIntegerPrecision = 16;
    vdcRealPrecision = kCgmFixed16;
    auxiliaryColor = {1, 0, 0};
    transparency = 1;
    clipRectangle = vdcExtent;
    clipIndicator = 1;
    UpdateBytesPerVdc();

    const double width = vdcExtent[2] - vdcExtent[0];
    const double height = vdcExtent[3] - vdcExtent[1];
    lineBundleIndex = 1;
    lineType = 1;
    lineWidth = 1.0;
    // The selection mode was just reset to indexed, so red holds a table index: this is entry 1,
    // not a dark red.
    lineColor = {1, 0, 0};
    markerBundleIndex = 1;
    markerType = 3;
    markerSize = 1.0;
    markerColor = {1, 0, 0};
    textBundleIndex = 1;
    textFontIndex = 1;
    textPrecision = 0;
    characterExpansion = 1.0;
    characterSpacing = 0.0;
    textColor = {1, 0, 0};
    // The integer extent gives 32767 * 0.01 = 327.67 and the real one gives 0.01.
    characterHeight = width * kDefaultCharacterHeightFactor;
    characterOrientation = {0, 1, 1, 0};
    textPath = 0;
    horizontalAlignment = verticalAlignment = 0;
    continuousHorizontalAlignment = continuousVerticalAlignment = 0.0;
    fillBundleIndex = 1;
    interiorStyle = 0;
    fillColor = {1, 0, 0};
    hatchIndex = 1;
    patternIndex = 1;
    fillReferencePoint = {vdcExtent[0], vdcExtent[1]};
    patternSize = {0, height, width, 0};
    edgeBundleIndex = 1;
    edgeType = 1;
    edgeWidth = 1.0;
    edgeColor = {1, 0, 0};
    edgeVisibility = 0;
}

// Keeps the cached coordinate size in step: 16-bit integers give 2 bytes, kCgmFixed16 reals give
// 4. Code that changes the VDC type or either VDC precision has to call this afterwards, or
// BytesPerVdc reports the old size.
void CgmReaderState::UpdateBytesPerVdc()
{
    bytesPerVdc = vdcType == 0 ? vdcIntegerPrecision / 8 : CCgmReader::RealSize(vdcRealPrecision);
}

// ---------------------------------------------------------------------------------------------
// Element decoding into the reader state

// Decodes the first partition of one element into the reader's state.
class CCgmElementDecoder {
public:
    explicit CCgmElementDecoder(CCgmReader& reader)
        : reader_(reader)
        , state_(reader.state_)
        , cursor_(reader)
    {
    }

    int Decode(int elementClass, int id);

private:
    int Delimiter(int id);
    int MetafileDescriptor(int id);
    int PictureDescriptor(int id);
    int Control(int id);
    int Attribute(int id);
    int ColorTable();
    int FontList();

    // Relies on the cursor keeping its failed state, so that a run of reads needs a single check
    // at the end.
    int Done() const { return cursor_.Failed() ? kCgmBadParameter : kCgmOk; }
    int Enumerated(int low, int high, int* field);
    int Precision(int* field);
    int RealPrecision(int* field);
    // Stores a value the cursor decoded, unless the cursor failed on it.
    template <typename T, typename U> int Store(U value, T* field)
    {
        if (cursor_.Failed())
            return kCgmBadParameter;
        *field = T(value);
        return kCgmOk;
    }
    int Index(int* field) { return Store(cursor_.Index(), field); }
    int Color(CgmColor* field) { return Store(cursor_.Color(), field); }
    int Real(double* field) { return Store(cursor_.Real(), field); }
    int Vdc(double* field) { return Store(cursor_.Vdc(), field); }
    int SizeByMode(int mode, double* field);
    template <size_t N> int VdcValues(std::array<double, N>* field);

    CCgmReader& reader_;
    CgmReaderState& state_;
    CCgmParameterCursor cursor_;
};

// The field is written only after the range check, so a refused element leaves the previous value
// in force.
int CCgmElementDecoder::Enumerated(int low, int high, int* field)
{
    const int value = cursor_.Enumerated();
    if (cursor_.Failed() || value < low || value > high)
        return kCgmBadParameter;
    *field = value;
    return kCgmOk;
}

int CCgmElementDecoder::Precision(int* field)
{
    const int32_t bits = cursor_.Integer();
    if (cursor_.Failed() || !ValidPrecision(bits))
        return kCgmBadParameter;
    *field = bits;
    return kCgmOk;
}

// Folds three parameters, the form and two widths, into one precision code: 0, 9, 23 is IEEE
// single and 1, 16, 16 is kCgmFixed16. Other combinations are refused, since there is no code and
// hence no byte size for them.
int CCgmElementDecoder::RealPrecision(int* field)
{
    const int form = cursor_.Enumerated();
    const int32_t exponentOrWhole = cursor_.Integer();
    const int32_t fraction = cursor_.Integer();
    if (cursor_.Failed())
        return kCgmBadParameter;
    struct Known {
        int form, first, second, code;
    };
    static constexpr Known kKnown[] = {{0, 9, 23, kCgmIeeeSingle}, {0, 12, 52, kCgmIeeeDouble},
        {1, 16, 16, kCgmFixed16}, {1, 32, 32, kCgmFixed32}};
    for (const Known& k : kKnown) {
        if (k.form == form && k.first == exponentOrWhole && k.second == fraction) {
            *field = k.code;
            return kCgmOk;
        }
    }
    return kCgmBadParameter;
}

// In mode 1 the size is a plain real factor, in mode 0 it is a length in VDC. The mode in force
// when the size element arrives decides; changing the mode later does not convert the stored
// number.
int CCgmElementDecoder::SizeByMode(int mode, double* field)
{
    return mode == 1 ? Real(field) : Vdc(field);
}

template <size_t N> int CCgmElementDecoder::VdcValues(std::array<double, N>* field)
{
    // Collected in a local array first, so a partition that ends midway does not leave a
    // half-updated rectangle or vector in the state.
    std::array<double, N> values {};
    for (double& v : values)
        v = cursor_.Vdc();
    if (cursor_.Failed())
        return kCgmBadParameter;
    *field = values;
    return kCgmOk;
}

int CCgmElementDecoder::Decode(int elementClass, int id)
{
    switch (elementClass) {
    case kCgmDelimiterClass:
        return Delimiter(id);
    case kCgmMetafileDescriptorClass:
        return MetafileDescriptor(id);
    case kCgmPictureDescriptorClass:
        return PictureDescriptor(id);
    case kCgmControlClass:
        return Control(id);
    case kCgmPrimitiveClass:
        return id >= kCgmPolyline && id <= kCgmEllipticalArcClose ? kCgmOk : kCgmUnknownElement;
    case kCgmAttributeClass:
        return Attribute(id);
    case kCgmEscapeClass:
        return id == kCgmEscape ? kCgmOk : kCgmUnknownElement;
    case kCgmExternalClass:
        return id == kCgmMessage || id == kCgmApplicationData ? kCgmOk : kCgmUnknownElement;
    default:
        return kCgmUnknownElement;
    }
}

int CCgmElementDecoder::Delimiter(int id)
{
    if (id < kCgmNoOp || id > kCgmEndPicture)
        return kCgmUnknownElement;
    // BEGIN PICTURE applies its defaults every time, so line, text and fill attributes of the
    // previous picture do not carry over. The other delimiters leave the state alone.
    if (id == kCgmBeginMetafile)
        state_.SetMetafileDefaults();
    else if (id == kCgmBeginPicture)
        state_.SetPictureDefaults();
    return kCgmOk;
}

int CCgmElementDecoder::MetafileDescriptor(int id)
{
    switch (id) {
    case kCgmMetafileVersion: {
        const int32_t version = cursor_.Integer();
        if (cursor_.Failed())
            return kCgmBadParameter;
        // Another version gets its own code, so a caller can tell an unsupported metafile from a
        // damaged parameter.
        return version == 1 ? kCgmOk : kCgmBadVersion;
    }
    case kCgmVdcType: {
        const int code = Enumerated(0, 1, &state_.vdcType);
        // This also runs after a refused value; vdcType is then unchanged and the same size comes
        // out.
        state_.UpdateBytesPerVdc();
        return code;
    }
    case kCgmIntegerPrecision:
        return Precision(&state_.integerPrecision);
    case kCgmRealPrecision:
        return RealPrecision(&state_.realPrecision);
    case kCgmIndexPrecision:
        return Precision(&state_.indexPrecision);
    case kCgmColorPrecision:
        return Precision(&state_.colorPrecision);
    case kCgmColorIndexPrecision:
        return Precision(&state_.colorIndexPrecision);
    case kCgmMaximumColorIndex: {
        const uint32_t maximum = cursor_.ColorIndex();
        if (cursor_.Failed())
            return kCgmBadParameter;
        state_.maximumColorIndex = maximum;
        return kCgmOk;
    }
    case kCgmColorValueExtent: {
        std::array<uint32_t, 6> extent {};
        for (uint32_t& v : extent)
            v = cursor_.ColorComponent();
        if (cursor_.Failed())
            return kCgmBadParameter;
        state_.colorValueExtent = extent;
        return kCgmOk;
    }
    case kCgmFontList:
        return FontList();
    case kCgmCharacterCodingAnnouncer: {
        const int value = cursor_.Enumerated();
        if (cursor_.Failed() || value > 3)
            return kCgmBadParameter;
        state_.characterCodingAnnouncer = value;
        return kCgmOk;
    }
    // These are accepted without decoding, so their parameters do not reach the state.
    case kCgmMetafileDescription:
    case kCgmMetafileElementList:
    case kCgmMetafileDefaultsReplacement:
    case kCgmCharacterSetList:
        return kCgmOk;
    default:
        return kCgmUnknownElement;
    }
}

int CCgmElementDecoder::FontList()
{
    try {
        while (!cursor_.AtEnd()) {
            // The partition is a plain run of strings without a count, so reading goes on until
            // the bytes are used up. Names added before a failing one stay in the list.
            const std::string_view name = cursor_.String();
            if (cursor_.Failed())
                return kCgmBadParameter;
            // The cut is made on the stored bytes before conversion, so the UTF-8 name may come
            // out longer than the limit.
            reader_.fontList_.Add(StoredToUtf8(name.substr(0, CNameList::kMaxNameCharacters)));
        }
    } catch (const std::bad_alloc&) {
        // The reader reports failures as codes, so running out of memory is caught here instead of
        // reaching the caller as an exception.
        return kCgmOutOfMemory;
    }
    return kCgmOk;
}

int CCgmElementDecoder::PictureDescriptor(int id)
{
    switch (id) {
    case kCgmScalingMode: {
        const int mode = cursor_.Enumerated();
        if (cursor_.Failed() || (mode != 0 && mode != 1))
            return kCgmBadParameter;
        // Abstract scaling has no use for a factor: it goes back to 1 and whatever follows the
        // mode is not read.
        if (mode == 0) {
            state_.scalingMode = 0;
            state_.metricScaleFactor = 1.0;
            return kCgmOk;
        }
        // The metric factor is always floating point, of the width of the real precision.
        const bool wide = state_.realPrecision == kCgmIeeeDouble || state_.realPrecision == kCgmFixed32;
        const double factor = cursor_.Real(wide ? kCgmIeeeDouble : kCgmIeeeSingle);
        if (cursor_.Failed())
            return kCgmBadParameter;
        // Mode and factor are stored together once both have been read, so a missing factor cannot
        // leave metric mode paired with an old one.
        state_.scalingMode = 1;
        state_.metricScaleFactor = factor;
        return kCgmOk;
    }
    case kCgmColorSelectionMode:
        return Enumerated(0, 1, &state_.colorSelectionMode);
    case kCgmLineWidthMode:
        return Enumerated(0, 1, &state_.lineWidthMode);
    case kCgmMarkerSizeMode:
        return Enumerated(0, 1, &state_.markerSizeMode);
    case kCgmEdgeWidthMode:
        return Enumerated(0, 1, &state_.edgeWidthMode);
    case kCgmVdcExtent: {
        std::array<double, 4> extent {};
        if (VdcValues(&extent) != kCgmOk)
            return kCgmBadParameter;
        // A zero extent cannot be mapped to anything.
        if (extent[0] == extent[2] || extent[1] == extent[3])
            return kCgmBadParameter;
        // Only equal edges are refused. An extent such as {0, 100, 100, 0}, whose second corner
        // lies below the first, is stored as it is.
        state_.vdcExtent = extent;
        return kCgmOk;
    }
    case kCgmBackgroundColor: {
        // Read as a direct colour whatever the selection mode is, unlike line, text and fill
        // colours, which go through Color.
        const CgmColor color = cursor_.DirectColor();
        if (cursor_.Failed())
            return kCgmBadParameter;
        state_.backgroundColor = color;
        return kCgmOk;
    }
    default:
        return kCgmUnknownElement;
    }
}

int CCgmElementDecoder::Control(int id)
{
    switch (id) {
    case kCgmVdcIntegerPrecision: {
        // A refused precision leaves the old width, and the size computed on the next line is then
        // the same as before.
        const int code = Precision(&state_.vdcIntegerPrecision);
        state_.UpdateBytesPerVdc();
        return code;
    }
    case kCgmVdcRealPrecision: {
        const int code = RealPrecision(&state_.vdcRealPrecision);
        state_.UpdateBytesPerVdc();
        return code;
    }
    case kCgmAuxiliaryColor:
        return Color(&state_.auxiliaryColor);
    case kCgmTransparency:
        return Enumerated(0, 1, &state_.transparency);
    case kCgmClipRectangle:
        return VdcValues(&state_.clipRectangle);
    case kCgmClipIndicator:
        return Enumerated(0, 1, &state_.clipIndicator);
    default:
        return kCgmUnknownElement;
    }
}

int CCgmElementDecoder::Attribute(int id)
{
    CgmReaderState& s = state_;
    switch (id) {
    case kCgmLineBundleIndex:
        return Index(&s.lineBundleIndex);
    case kCgmLineType:
        return Index(&s.lineType);
    case kCgmLineWidth:
        return SizeByMode(s.lineWidthMode, &s.lineWidth);
    case kCgmLineColor:
        return Color(&s.lineColor);
    case kCgmMarkerBundleIndex:
        return Index(&s.markerBundleIndex);
    case kCgmMarkerType:
        return Index(&s.markerType);
    case kCgmMarkerSize:
        return SizeByMode(s.markerSizeMode, &s.markerSize);
    case kCgmMarkerColor:
        return Color(&s.markerColor);
    case kCgmTextBundleIndex:
        return Index(&s.textBundleIndex);
    case kCgmTextFontIndex:
        return Index(&s.textFontIndex);
    case kCgmTextPrecision:
        return Enumerated(0, 2, &s.textPrecision);
    case kCgmCharacterExpansionFactor:
        return Real(&s.characterExpansion);
    case kCgmCharacterSpacing:
        return Real(&s.characterSpacing);
    case kCgmTextColor:
        return Color(&s.textColor);
    case kCgmCharacterHeight:
        return Vdc(&s.characterHeight);
    case kCgmCharacterOrientation:
        return VdcValues(&s.characterOrientation);
    case kCgmTextPath:
        return Enumerated(0, 3, &s.textPath);
    case kCgmTextAlignment: {
        // The parameters come in this order: horizontal, vertical, then the two continuous values
        // as reals. The short-circuit keeps the cursor in step and ends at the first bad one.
        if (Enumerated(0, 4, &s.horizontalAlignment) != kCgmOk
            || Enumerated(0, 6, &s.verticalAlignment) != kCgmOk)
            return kCgmBadParameter;
        if (Real(&s.continuousHorizontalAlignment) != kCgmOk)
            return kCgmBadParameter;
        return Real(&s.continuousVerticalAlignment);
    }
    case kCgmCharacterSetIndex:
        return Index(&s.characterSetIndex);
    case kCgmAlternateCharacterSetIndex:
        return Index(&s.alternateCharacterSetIndex);
    case kCgmFillBundleIndex:
        return Index(&s.fillBundleIndex);
    case kCgmInteriorStyle:
        return Enumerated(0, 4, &s.interiorStyle);
    case kCgmFillColor:
        return Color(&s.fillColor);
    case kCgmHatchIndex: {
        const int32_t hatch = cursor_.Index();
        // Only the upper end is limited, to the six standard hatch styles. CGM leaves negative
        // indices to private styles, and they are stored as they are.
        if (cursor_.Failed() || hatch > 6)
            return kCgmBadParameter;
        s.hatchIndex = hatch;
        return kCgmOk;
    }
    case kCgmPatternIndex:
        return Index(&s.patternIndex);
    case kCgmEdgeBundleIndex:
        return Index(&s.edgeBundleIndex);
    case kCgmEdgeType: {
        const int32_t type = cursor_.Index();
        // As with hatches, the limit covers the five standard types and lets negative private ones
        // through.
        if (cursor_.Failed() || type > 5)
            return kCgmBadParameter;
        s.edgeType = type;
        return kCgmOk;
    }
    case kCgmEdgeWidth:
        return SizeByMode(s.edgeWidthMode, &s.edgeWidth);
    case kCgmEdgeColor:
        return Color(&s.edgeColor);
    case kCgmEdgeVisibility:
        return Enumerated(0, 1, &s.edgeVisibility);
    case kCgmFillReferencePoint:
        return VdcValues(&s.fillReferencePoint);
    case kCgmPatternTable:
        return kCgmOk;
    case kCgmPatternSize:
        return VdcValues(&s.patternSize);
    case kCgmColorTable:
        return ColorTable();
    case kCgmAspectSourceFlags:
        return kCgmOk;
    default:
        return kCgmUnknownElement;
    }
}

int CCgmElementDecoder::ColorTable()
{
    const uint64_t start = cursor_.ColorIndex();
    if (cursor_.Failed())
        return kCgmBadParameter;
    // One entry is three components of the current colour precision. At 8 bits that is 3 bytes, so
    // 10 remaining bytes hold 3 entries and the last byte is ignored.
    const size_t colorBytes = size_t(state_.colorPrecision / 8) * 3;
    const uint64_t count = cursor_.Remaining() / colorBytes;
    // The sum is formed in 64 bits, so a large 32-bit start index cannot wrap round. A start of
    // 65530 with 10 entries makes 65540 and is refused before any memory is requested.
    if (start + count > kMaxColorTableEntries)
        return kCgmBadParameter;
    std::vector<CgmColor>& table = reader_.colorTable_;
    try {
        const uint64_t needed = start + count;
        // The table only grows, rounded up to a whole step: with steps of 64, a need of 65 entries
        // gives 128. Entries outside the range being loaded keep their colours, and new ones start
        // as zero.
        if (needed > table.size())
            table.resize(size_t((needed + CNameList::kGrowth - 1) / CNameList::kGrowth * CNameList::kGrowth));
    } catch (const std::bad_alloc&) {
        return kCgmOutOfMemory;
    }
    for (uint64_t i = 0; i < count; ++i)
        table[size_t(start + i)] = cursor_.DirectColor();
    return Done();
}

// ---------------------------------------------------------------------------------------------
// CCgmString

size_t CCgmString::Decode(size_t position)
{
    CCgmParameterCursor cursor(reader_, position);
    const std::string_view text = cursor.String();
    // The bytes are copied because the next partition overwrites the parameter buffer.
    text_.assign(text);
    // After a failure the end of the partition is returned, so a caller stepping from string to
    // string stops instead of reading the same place again.
    return cursor.Failed() ? reader_.ParameterLength() : cursor.Position();
}

// ---------------------------------------------------------------------------------------------
// CCgmReader

CCgmReader::CCgmReader(const std::string& fileName, int* result)
    : fileName_(fileName)
{
    // Buffers and defaults come first; if memory runs out, the file is not opened at all.
    Init();
    if (error_ == kCgmOk) {
        fileHandle_ = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info { };
        if (fileHandle_ < 0) {
            error_ = errno == ENOENT || errno == ENOTDIR ? kCgmNoSuchFile : kCgmCannotOpen;
        } else if (::fstat(fileHandle_, &info) != 0 || S_ISDIR(info.st_mode)) {
            // A directory can be opened read-only and would fail only at the first read, so it is
            // refused here. The handle stays open until the destructor closes it.
            error_ = kCgmCannotOpen;
        } else {
            ::posix_fadvise(fileHandle_, 0, 0, POSIX_FADV_SEQUENTIAL);
        }
    }
    if (result)
        *result = error_;
}

// fileHandle_ stays -1 here, so the base ReadBlock and SeekSource report a failed source unless
// the derived class overrides them.
CCgmReader::CCgmReader(int* result)
{
    Init();
    if (result)
        *result = error_;
}

CCgmReader::~CCgmReader()
{
    if (fileHandle_ >= 0)
        ::close(fileHandle_);
}

void CCgmReader::Init()
{
    try {
        // Neither buffer is zeroed, so their contents mean something only up to parameterLength_
        // and blockValid_.
        parameters_ = std::make_unique_for_overwrite<uint8_t[]>(kParameterBufferSize);
        block_ = std::make_unique_for_overwrite<uint8_t[]>(kBlockSize);
        colorTable_.resize(CNameList::kGrowth);
    } catch (const std::bad_alloc&) {
        error_ = kCgmOutOfMemory;
        return;
    }
    state_.SetMetafileDefaults();
    state_.SetPictureDefaults();
    error_ = kCgmOk;
}

// Fixed-point reals hold a whole part and a fraction of equal width, hence 16 + 16 bits are 4
// bytes and 32 + 32 bits are 8. An unknown code gives 0.
int CCgmReader::RealSize(int precisionCode)
{
    switch (precisionCode) {
    case kCgmIeeeSingle:
    case kCgmFixed16:
        return 4;
    case kCgmIeeeDouble:
    case kCgmFixed32:
        return 8;
    default:
        return 0;
    }
}

int CCgmReader::ReadBlock(uint8_t* buffer, size_t wanted, size_t* got)
{
    *got = 0;
    if (fileHandle_ < 0)
        return kCgmSourceFailed;
    // A read may return fewer bytes than asked for or be interrupted by a signal, and neither
    // means the end. Only a read of 0 bytes ends the loop early, leaving a short count together
    // with kCgmOk.
    while (*got < wanted) {
        const ssize_t n = ::read(fileHandle_, buffer + *got, wanted - *got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return kCgmSourceFailed;
        if (n == 0)
            break;
        *got += size_t(n);
    }
    return kCgmOk;
}

int CCgmReader::SeekSource(uint64_t offset)
{
    // An offset above INT64_MAX would turn negative as a signed file offset. Seeking beyond the
    // end of a file succeeds, and shows up as an ended source at the next read.
    if (fileHandle_ < 0 || offset > uint64_t(INT64_MAX))
        return kCgmSourceFailed;
    return ::lseek(fileHandle_, off_t(offset), SEEK_SET) < 0 ? kCgmSourceFailed : kCgmOk;
}

uint64_t CCgmReader::GetSourceSize()
{
    struct stat info { };
    if (fileHandle_ < 0 || ::fstat(fileHandle_, &info) != 0)
        return 0;
    return uint64_t(info.st_size);
}

// Copies from the block buffer and refills it as needed, so a header or partition may straddle two
// blocks.
int CCgmReader::ReadBytes(uint8_t* destination, size_t count)
{
    while (count > 0) {
        if (blockPosition_ >= blockValid_) {
            // The block's start moves on by the bytes it held before they are dropped. Position
            // adds start and index, so it stays right even when the refill fails.
            blockOffset_ += blockValid_;
            blockValid_ = blockPosition_ = 0;
            size_t got = 0;
            const int code = ReadBlock(block_.get(), kBlockSize, &got);
            if (code != kCgmOk)
                return code;
            blockValid_ = std::min(got, kBlockSize);
            // At this point count is what is still missing. A block comes back short only at the
            // end of the source, and requests are at most 32768 bytes, so fewer bytes than count
            // means the data ends here.
            if (blockValid_ < count)
                return kCgmSourceEnded;
        }
        const size_t n = std::min(count, blockValid_ - blockPosition_);
        std::memcpy(destination, block_.get() + blockPosition_, n);
        blockPosition_ += n;
        destination += n;
        count -= n;
    }
    return kCgmOk;
}

int CCgmReader::ReadPartitionWord(size_t* length, bool* more)
{
    uint8_t word[2];
    const int code = ReadBytes(word, 2);
    if (code != kCgmOk)
        return code;
    *more = (word[0] & 0x80) != 0;
    *length = size_t(word[0] & 0x7F) << 8 | word[1];
    return kCgmOk;
}

int CCgmReader::ReadPartitionData(size_t length)
{
    // The length stays 0 until the read has succeeded, so the decoders do not see a partly filled
    // buffer.
    parameterLength_ = 0;
    // Partitions are padded to an even size: 5 bytes are read as 6, and parameterLength_ leaves
    // the pad out. The longest length, 32767, plus its pad exactly fills kParameterBufferSize.
    const int code = ReadBytes(parameters_.get(), length + (length & 1));
    if (code != kCgmOk)
        return code;
    parameterLength_ = length;
    return kCgmOk;
}

int CCgmReader::SkipRemainingPartitions()
{
    // Each partition's length stands only in its own control word, so the next header is found by
    // walking through them one after another.
    while (morePartitions_) {
        const int code = ReadContinuation();
        if (code != kCgmOk)
            return code;
    }
    return kCgmOk;
}

int CCgmReader::ReadElement()
{
    error_ = SkipRemainingPartitions();
    if (error_ != kCgmOk)
        return error_;
    // Taken after the skipping and before the header, so passing this offset to Seek makes the
    // next ReadElement read the same element again.
    elementOffset_ = Position();
    parameterLength_ = 0;
    uint8_t header[2];
    error_ = ReadBytes(header, 2);
    if (error_ != kCgmOk)
        return error_;
    // The 16 header bits are 4 of class, 7 of id and 5 of length. Bytes 0x40 0x3F give class 4, id
    // (0 << 3) | 1 = 1 and length 31.
    elementClass_ = header[0] >> 4;
    elementId_ = (header[0] & 0x0F) << 3 | header[1] >> 5;
    size_t length = header[1] & 0x1F;
    // Length 31 marks the long form, where a partition word holds the real length. In the short
    // form morePartitions_ is already false, because the skipping above ran until it was.
    if (length == 31) {
        error_ = ReadPartitionWord(&length, &morePartitions_);
        if (error_ != kCgmOk)
            return error_;
    }
    if (length != 0) {
        error_ = ReadPartitionData(length);
        if (error_ != kCgmOk) {
            // The source position is now unknown within the element, so the next call must not
            // look for a partition word.
            morePartitions_ = false;
            return error_;
        }
    }
    // Framing is finished before decoding starts. After an unknown element or a bad parameter the
    // caller can therefore go on with the next ReadElement.
    error_ = DecodeElement();
    return error_;
}

int CCgmReader::ReadContinuation()
{
    if (!morePartitions_)
        return error_ = kCgmBadParameter;
    size_t length = 0;
    // Cleared first and set again only once the data has arrived, so a failed partition leaves
    // nothing for the next ReadElement to skip.
    morePartitions_ = false;
    bool more = false;
    error_ = ReadPartitionWord(&length, &more);
    if (error_ == kCgmOk)
        error_ = ReadPartitionData(length);
    if (error_ == kCgmOk)
        morePartitions_ = more;
    return error_;
}

// Drops the buffered block and any pending partitions. The decoded state is not rewound:
// precisions and attributes read so far stay in force for the element at the new offset.
int CCgmReader::Seek(uint64_t offset)
{
    error_ = SeekSource(offset);
    if (error_ != kCgmOk)
        return error_;
    blockOffset_ = offset;
    blockValid_ = blockPosition_ = 0;
    morePartitions_ = false;
    parameterLength_ = 0;
    return kCgmOk;
}

int CCgmReader::DecodeElement()
{
    // A new decoder for each element brings a new cursor, so no position or failure carries over
    // from the element before.
    CCgmElementDecoder decoder(*this);
    return decoder.Decode(elementClass_, elementId_);
}

double CCgmReader::DecodeReal(int precisionCode, size_t position) const
{
    double value = 0;
    // The view ends at parameterLength_, not at the buffer's capacity, which keeps bytes left from
    // an earlier, longer partition out of reach.
    if (!CCgmParameterCursor::RealAt({parameters_.get(), parameterLength_}, position, precisionCode, &value))
        return 0;
    return value;
}

uint32_t CCgmReader::DecodeUnsigned(int bits, size_t position) const
{
    uint32_t value = 0;
    if (!CCgmParameterCursor::UnsignedAt({parameters_.get(), parameterLength_}, position, bits, &value))
        return 0;
    return value;
}

// The width comes from the caller, not from the integer or index precision in the state.
int32_t CCgmReader::DecodeSigned(int bits, size_t position) const
{
    CCgmParameterCursor cursor({parameters_.get(), parameterLength_}, state_, position);
    return cursor.Signed(bits);
}

// The texts are string literals, so the pointer stays valid and must not be freed. A value that is
// not a reader code gives the last text.
const char* CgmReaderCodeText(int code)
{
    switch (code) {
    case kCgmOk:
        return "no error";
    case kCgmSourceEnded:
        return "the file ends inside an element";
    case kCgmSourceFailed:
        return "the file cannot be read";
    case kCgmUnknownElement:
        return "an element outside the accepted set";
    case kCgmBadParameter:
        return "a parameter outside its allowed values";
    case kCgmNoSuchFile:
        return "no such file";
    case kCgmCannotOpen:
        return "the file cannot be opened";
    case kCgmOutOfMemory:
        return "out of memory";
    case kCgmBadVersion:
        return "a metafile version other than 1";
    default:
        return "unknown error";
    }
}
