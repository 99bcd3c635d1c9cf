// CCgmWriter: the output device whose drawing becomes a CGM binary metafile in the program's
// profile. World coordinates map to VDC through the base device's transform; attributes are
// written only when they change; groups, application data, symbol placements and the
// program's private records go out as APPLICATION DATA, GDP and ESCAPE elements. The bytes go
// to a sink that a derived class supplies (memory, an OLE stream).
#pragma once

#include "graphics/cgm/cgm_name_list.h"
#include "graphics/cgm/cgm_parameter_buffer.h"
#include "graphics/graphics_device.h"

#include <array>
#include <bitset>
#include <string>
#include <string_view>
#include <vector>

// Writer options (SetOption).
enum CgmWriterOption : int {
    kCgmOptionGroups = 0, // BeginGroup/EndGroup write APPLICATION DATA records
    kCgmOptionApplicationData = 1, // WriteApplicationData writes its record
    kCgmOptionExpandSymbols = 3, // DrawSymbol draws the symbol's children, not a placement
    kCgmOptionColorTable = 7, // BEGIN PICTURE BODY is followed by the full colour table
};

// The sink error of a writer without a sink.
inline constexpr int kCgmNoSink = -11;

class CCgmWriter : public CGraphicsDevice {
public:
    // 32767 VDC units are 254 mm.
    static constexpr float kMetricScaleFactor = 254.0f / 32767.0f;

    explicit CCgmWriter(int* result = nullptr);
    ~CCgmWriter() override = default;

    void BeginMetafile(std::string_view name, std::string_view description);
    void AddFont(std::string_view faceName);
    void BeginPicture(std::string_view name);
    void SetVdcExtent(float x0, float y0, float x1, float y1);
    void SetLineWidthMode(int mode) { lineWidthMode_ = mode == 0 ? 0 : 1; }
    void SetEdgeWidthMode(int mode) { edgeWidthMode_ = mode == 0 ? 0 : 1; }
    void SetVdcIntegerPrecision(int bits);
    void BeginPictureBody();
    void EndPicture();
    void EndMetafile();
    // Returns the previous value; indexes outside 0-7 change nothing and give false.
    bool SetOption(int index, bool flag);
    const CNameList& GetFontList() const { return fontList_; }

    void BeginGroup(std::string_view name, std::string_view description) override;
    void EndGroup() override;
    void WriteApplicationData(int identifier, std::span<const uint8_t> bytes) override;
    void DrawPolyline(std::span<const FloatPoint> points, bool clip) override;
    void DrawPolylines(std::span<const FloatPoint> points, std::span<const int> counts, bool clip) override;
    void DrawPolygon(std::span<const FloatPoint> ring, bool clip) override;
    void DrawPolygonSet(std::span<const FloatPoint> points, std::span<const int> counts, bool clip) override;
    void DrawRectangle(const FloatRect& r, bool clip) override;
    void DrawEllipse(const FloatRect& box, bool clip) override;
    void DrawText(std::string_view text, FloatPoint anchor, bool clip) override;
    void DrawSymbol(CSymbolDefinition& symbol, FloatPoint position, float scaleX, float scaleY,
        CAttributeOverrides* overrides, bool clip) override;
    void RealiseLineAttributes(const CLineAttributes& attributes) override;
    void RealiseEdgeAttributes(const CEdgeAttributes& attributes) override;
    void RealiseFillAttributes(const CFillAttributes& attributes) override;
    void RealiseTextAttributes(const CTextAttributes& attributes) override;
    void ApplyStyle(CAttributeOverrides* overrides);

    // The byte sink. The base has none: its error is -11 and its writes fail.
    virtual int GetSinkError() const { return kCgmNoSink; }
    virtual bool WriteBytes(const uint8_t* data, size_t count);
    virtual bool Tell(uint64_t* position);
    virtual bool Seek(uint64_t position);

    // A polyline longer than this goes out in pieces that share their end points, so that
    // every reader of the profile takes it whole.
    static constexpr size_t kMaxPolylinePoints = 16384;

private:
    struct LastLine {
        int colorIndex = 1;
        float width = 0;
        int type = 1;
        // The first width of a picture is always written: readers that start from their own
        // attribute objects, not the standard's default width, would lose it otherwise.
        bool widthWritten = false;
    };
    struct LastText {
        std::string faceName;
        int fontIndex = 1;
        int weight = 400;
        int italic = 0;
        float expansion = 1.0f;
        int colorIndex = 1;
        float height = 0;
        // The first height of a picture is always written: the readers take a text's height
        // from the element, not from the standard's default.
        bool heightWritten = false;
        std::array<float, 4> orientation {};
        bool orientationWritten = false;
        int horizontal = 0;
        int vertical = 0;
    };

    void SetMetafileDefaults();
    void SetPictureDefaults();
    void WriteMetafileDescriptor();
    void WriteColorTable();
    bool WriteElement(int elementClass, int id);
    void WriteEscape(const std::string& record);

    FloatPoint ToVdc(FloatPoint world) const { return GetTransform().Transform(world); }
    bool InVdcRange(FloatPoint vdc) const;
    // Geometry inside the clip rectangle is written as it stands, start points and all.
    bool InsideClip(std::span<const FloatPoint> points) const;
    void PutPoint(FloatPoint world);
    void PutLength(float vdcLength, int mode);
    void SetTransparency(bool on, int auxiliaryColor);
    void PrepareArea();
    void WritePolylinePieces(std::span<const FloatPoint> points);
    void WritePolygonSetRings(std::span<const FloatPoint> points, std::span<const int> counts);
    void RealiseLine(
        const CLineAttributes& attributes, LastLine& last, int typeId, int widthId, int colorId, int mode);
    void RealiseFontAndStyle(const CTextAttributes& attributes);
    void RealiseTextGeometry(const CTextAttributes& attributes);
    void DrawSymbolExpanded(CSymbolDefinition& symbol, FloatPoint position, float scaleX, float scaleY,
        CAttributeOverrides* overrides, bool clip);

    CCgmParameterBuffer buffer_;
    bool sinkFailed_ = false;
    bool descriptorWritten_ = false;
    bool metafileOpen_ = false;
    bool pictureOpen_ = false;
    bool bodyOpen_ = false;
    std::bitset<8> options_;
    std::string description_;
    CNameList fontList_;

    // Picture descriptor values.
    int lineWidthMode_ = 1;
    int edgeWidthMode_ = 1;
    std::array<float, 4> vdcExtent_ {0, 0, 32767, 32767};
    int vdcIntegerPrecision_ = 16;

    // Values last written, as a reader assumes them at BEGIN PICTURE.
    int auxiliaryColor_ = 1;
    bool transparency_ = true;
    LastLine line_;
    LastLine edge_;
    int edgeVisibility_ = 0;
    int interiorStyle_ = 0;
    int fillColor_ = 1;
    int hatchIndex_ = 1;
    LastText text_;
    std::string libraryName_;
    int useOwn_ = 0;
    int overrideInteriorStyle_ = -1;

    // Scratch geometry, grown on demand.
    std::vector<FloatPoint> clipped_;
    std::vector<int> clippedCounts_;
};
