// Reader of CGM binary metafiles (ISO 8632-3): element framing over a byte source read in
// 64 KB blocks, partitions, and the decoded descriptor, control and attribute state that the
// picture interpreters read after each element. Failures are negative codes, never exceptions.
#pragma once

#include "graphics/cgm/cgm_name_list.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Reader codes (returned and kept as the reader's error).
enum CgmReaderCode : int {
    kCgmOk = 0,
    kCgmSourceEnded = -1, // the source ended inside an element (or after the last one)
    kCgmSourceFailed = -2, // the byte source failed to read or to seek
    kCgmUnknownElement = -4, // class or id outside the accepted ranges
    kCgmBadParameter = -6, // a parameter outside its allowed set, or missing
    kCgmNoSuchFile = -7,
    kCgmCannotOpen = -8,
    kCgmOutOfMemory = -9,
    kCgmBadVersion = -10, // METAFILE VERSION is not 1
};

// Real precision codes.
enum CgmRealPrecision : int {
    kCgmIeeeSingle = 0,
    kCgmIeeeDouble = 1,
    kCgmFixed16 = 2,
    kCgmFixed32 = 3,
};

// A colour parameter: in indexed mode red holds the index, green and blue are 0.
struct CgmColor {
    uint32_t red = 0;
    uint32_t green = 0;
    uint32_t blue = 0;
    bool operator==(const CgmColor&) const = default;
};

// The decoded values; callers read them after each element.
struct CgmReaderState {
    // Metafile descriptor.
    int vdcType = 0; // 0 integer, 1 real
    int integerPrecision = 16;
    int realPrecision = kCgmFixed16;
    int indexPrecision = 16;
    int colorPrecision = 8;
    int colorIndexPrecision = 8;
    uint32_t maximumColorIndex = 63;
    std::array<uint32_t, 6> colorValueExtent {0, 0, 0, 255, 255, 255};
    int characterSetIndex = 0;
    int characterCodingAnnouncer = 0;

    // Picture descriptor and control.
    int scalingMode = 1; // 0 abstract, 1 metric
    int colorSelectionMode = 0; // 0 indexed, 1 direct
    double metricScaleFactor = 1.0;
    int lineWidthMode = 1; // 0 absolute, 1 scaled
    int markerSizeMode = 1;
    int edgeWidthMode = 1;
    std::array<double, 4> vdcExtent {0, 0, 32767, 32767};
    CgmColor backgroundColor {255, 255, 255};
    int vdcIntegerPrecision = 16;
    int vdcRealPrecision = kCgmFixed16;
    CgmColor auxiliaryColor {1, 0, 0};
    int transparency = 1;
    std::array<double, 4> clipRectangle {0, 0, 32767, 32767};
    int clipIndicator = 1;
    int bytesPerVdc = 2;

    // Attributes.
    int lineBundleIndex = 1;
    int lineType = 1;
    double lineWidth = 1.0;
    CgmColor lineColor {1, 0, 0};
    int markerBundleIndex = 1;
    int markerType = 3;
    double markerSize = 1.0;
    CgmColor markerColor {1, 0, 0};
    int textBundleIndex = 1;
    int textFontIndex = 1;
    int textPrecision = 0;
    double characterExpansion = 1.0;
    double characterSpacing = 0.0;
    CgmColor textColor {1, 0, 0};
    double characterHeight = 327.67;
    std::array<double, 4> characterOrientation {0, 1, 1, 0}; // up x, y, base x, y
    int textPath = 0;
    int horizontalAlignment = 0;
    int verticalAlignment = 0;
    double continuousHorizontalAlignment = 0.0;
    double continuousVerticalAlignment = 0.0;
    int alternateCharacterSetIndex = 0;
    int fillBundleIndex = 1;
    int interiorStyle = 0;
    CgmColor fillColor {1, 0, 0};
    int hatchIndex = 1;
    int patternIndex = 1;
    std::array<double, 2> fillReferencePoint {0, 0};
    std::array<double, 4> patternSize {0, 32767, 32767, 0}; // height x, y, width x, y
    int edgeBundleIndex = 1;
    int edgeType = 1;
    double edgeWidth = 1.0;
    CgmColor edgeColor {1, 0, 0};
    int edgeVisibility = 0;

    void SetMetafileDefaults();
    void SetPictureDefaults();
    void UpdateBytesPerVdc();
};

class CCgmReader;

// Decoder of string parameters bound to one reader: the bytes stay in the stored code page.
class CCgmString {
public:
    explicit CCgmString(const CCgmReader& reader)
        : reader_(reader)
    {
    }

    // Decodes the string at the position of the current partition; returns the position
    // after it. A length longer than the bytes left is cut to what the partition holds.
    size_t Decode(size_t position);

    std::string_view Text() const { return text_; }
    size_t Length() const { return text_.size(); }

private:
    std::string text_;
    const CCgmReader& reader_;
};

class CCgmReader {
public:
    static constexpr size_t kBlockSize = 65536;
    static constexpr size_t kParameterBufferSize = 32768;

    // A reader over a file. result (and Error()) is 0, -7, -8 or -9.
    CCgmReader(const std::string& fileName, int* result);
    // A reader for a derived byte source; no file is opened.
    explicit CCgmReader(int* result);
    virtual ~CCgmReader();
    CCgmReader(const CCgmReader&) = delete;
    CCgmReader& operator=(const CCgmReader&) = delete;

    // Reads the next element (header and first partition) and decodes it. Partitions of the
    // previous element that the caller did not read are skipped first.
    int ReadElement();
    // Reads the next partition of the current element in place of the previous one.
    int ReadContinuation();
    // Positions the source at an absolute offset; the next element is read from there.
    int Seek(uint64_t offset);

    // Decoders of the current partition's parameter bytes; bytes past the partition read as
    // absent and give 0.
    double DecodeReal(int precisionCode, size_t position) const;
    uint32_t DecodeUnsigned(int bits, size_t position) const;
    int32_t DecodeSigned(int bits, size_t position) const;

    int Error() const { return error_; }
    const std::string& FileName() const { return fileName_; }
    int ElementClass() const { return elementClass_; }
    int ElementId() const { return elementId_; }
    const uint8_t* Parameters() const { return parameters_.get(); }
    size_t ParameterLength() const { return parameterLength_; }
    bool MorePartitions() const { return morePartitions_; }
    // Source offset of the current element's header.
    uint64_t ElementOffset() const { return elementOffset_; }
    // Source offset of the next byte to be read.
    uint64_t Position() const { return blockOffset_ + blockPosition_; }
    const CgmReaderState& State() const { return state_; }
    const CNameList& FontList() const { return fontList_; }
    // Entries {red, green, blue} by colour index; grows in steps of 64 entries.
    const std::vector<CgmColor>& ColorTable() const { return colorTable_; }

    // Byte sizes of the encodings under the current state.
    int BytesPerVdc() const { return state_.bytesPerVdc; }
    static int RealSize(int precisionCode);

protected:
    // The byte source. ReadBlock returns 0 or -2; a short block means the source ends there.
    virtual int ReadBlock(uint8_t* buffer, size_t wanted, size_t* got);
    virtual int SeekSource(uint64_t offset);
    virtual uint64_t GetSourceSize();

private:
    friend class CCgmElementDecoder;

    void Init();
    int ReadBytes(uint8_t* destination, size_t count);
    int ReadPartitionWord(size_t* length, bool* more);
    int ReadPartitionData(size_t length);
    int SkipRemainingPartitions();
    int DecodeElement();

    int error_ = 0;
    std::string fileName_;
    int elementClass_ = 0;
    int elementId_ = 0;
    std::unique_ptr<uint8_t[]> parameters_;
    size_t parameterLength_ = 0;
    bool morePartitions_ = false;
    uint64_t elementOffset_ = 0;
    CgmReaderState state_;
    CNameList fontList_;
    std::vector<CgmColor> colorTable_;
    int fileHandle_ = -1;
    std::unique_ptr<uint8_t[]> block_;
    uint64_t blockOffset_ = 0;
    size_t blockPosition_ = 0;
    size_t blockValid_ = 0;
};

// Text of a reader code, for messages and tools.
const char* CgmReaderCodeText(int code);
