// CEnhancedMetafileImporter: turns an enhanced metafile (a file, bytes, or the clipboard's) into
// graphic primitives added to a group, the picture filling the unit square with the frame's
// aspect ratio. Records are played into an emulated drawing state, whose pen, brush, font, text
// settings and mapping give the primitives' attributes and points.
#pragma once

#include "graphics/device_transform.h"
#include "graphics/edge_attributes.h"
#include "graphics/fill_attributes.h"
#include "graphics/float_point.h"
#include "graphics/graphic_attributes.h"
#include "graphics/line_attributes.h"
#include "graphics/ref_ptr.h"
#include "graphics/text_attributes.h"
#include "mapmodel/metafile/metafile_handle.h"
#include "mapmodel/metafile/metafile_operation.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class CColorTable;
class CGraphicGroup;
class CGraphicPrimitive;

class CEnhancedMetafileImporter : protected CMetafileOperationSink {
public:
    // Results of the imports.
    static constexpr int kOk = 0;
    static constexpr int kNoFile = -1;
    static constexpr int kNotMetafile = -2;
    static constexpr int kConversionFailed = -3;
    static constexpr int kNoClipboardMetafile = -4;

    // Buffer limits: larger records are dropped.
    static constexpr int kMaxPoints = 6500;
    static constexpr int kMaxRings = 2048;
    // Segments of the polylines that arcs become.
    static constexpr int kArcSegments = 48;

    CEnhancedMetafileImporter();
    ~CEnhancedMetafileImporter() override;
    CEnhancedMetafileImporter(const CEnhancedMetafileImporter&) = delete;
    CEnhancedMetafileImporter& operator=(const CEnhancedMetafileImporter&) = delete;

    // 0, -1 when no such file exists, -2 when it is not an enhanced metafile, -3 when it cannot
    // be converted.
    virtual int ImportFile(const std::string& fileName, CGraphicGroup& target);
    // The same for bytes in memory (-1 does not occur).
    virtual int ImportBytes(std::span<const uint8_t> bytes, CGraphicGroup& target);
    // 0, -1 without a clipboard, -4 when it holds no enhanced metafile, -3 when that cannot be
    // converted.
    int ImportClipboard(CGraphicGroup& target);
    // 0, or -3 when a record is damaged; the target is left as it was then.
    int Convert(const CMetafileHandle& metafile, CGraphicGroup& target);

    // The picture transform of the last conversion (metafile device units to picture units).
    const CDeviceTransform& GetTransform() const { return *transform_; }
    bool IsInPath() const { return inPath_; }

protected:
    void OnOperation(const MetafileOperation& operation, const CMetafileDrawingState& state) override;

private:
    void SetUpTransform(const CMetafileHandle& metafile);
    void AddPolyline(std::span<const LogicalPoint> points, const CMetafileDrawingState& state);
    void AddPolygon(std::span<const LogicalPoint> points, const CMetafileDrawingState& state);
    void AddPolygonSet(const MetafileOperation& operation, const CMetafileDrawingState& state);
    void AddBoxShape(const MetafileOperation& operation, const CMetafileDrawingState& state);
    void AddArc(const MetafileOperation& operation, const CMetafileDrawingState& state);
    void AddAngleArc(const MetafileOperation& operation, const CMetafileDrawingState& state);
    void AddText(const MetafileOperation& operation, const CMetafileDrawingState& state);
    void AddArea(std::unique_ptr<CGraphicPrimitive> area, const CMetafileDrawingState& state);
    void Add(std::unique_ptr<CGraphicPrimitive> primitive);

    // Device to picture coordinates.
    FloatPoint ToPicture(LogicalPoint device) const;
    FloatRect BoxToPicture(LogicalPoint corner0, LogicalPoint corner1) const;
    // Appends the device points in picture coordinates; closes the ring when asked. False when
    // the buffer would pass its limit.
    bool AppendPicturePoints(std::span<const LogicalPoint> points, bool close);

    // The current attribute objects, brought up to the state's pen, brush and font; false from
    // the line builder when the pen draws nothing.
    bool UpdateLineAttributes(const CMetafileDrawingState& state);
    void UpdateEdgeAttributes(const CMetafileDrawingState& state);
    void UpdateFillAttributes(const CMetafileDrawingState& state);
    void UpdateTextAttributes(const CMetafileDrawingState& state);
    int ColorIndex(MetafileColor color) const;

    CGraphicGroup* target_ = nullptr;
    std::unique_ptr<CDeviceTransform> transform_;
    std::optional<CurrentAttributes<CLineAttributes>> line_;
    std::optional<CurrentAttributes<CEdgeAttributes>> edge_;
    std::optional<CurrentAttributes<CFillAttributes>> fill_;
    std::optional<CurrentAttributes<CTextAttributes>> text_;
    // The palette the nearest colours come from: the shared table when the library has one
    // (held, so that it outlives a library stop), else the defaults.
    RefPtr<CColorTable> sharedPalette_;
    const CColorTable* palette_;
    bool inPath_ = false;
    std::vector<FloatPoint> points_;
    std::vector<int> ringCounts_;
    // Primitives of the conversion under way, handed to the target once it succeeded.
    std::vector<std::pair<std::unique_ptr<CGraphicPrimitive>, FloatRect>> made_;
};
