// CMetafileDrawingState: the drawing context that enhanced and Windows metafiles are played into
// on import. It keeps what their records set and the importer reads back: the object table (EMF
// handles by index, WMF objects in the lowest free slot, the stock objects), the selected pen,
// brush and font, saved states, all eight mapping modes with window and viewport, the world
// transform, the play transform onto the picture's bounds, the current position, text alignment,
// colours and background mode.
#pragma once

#include "mapmodel/metafile/metafile_bytes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// Pen styles (low 4 bits of a pen's style).
enum MetafilePenStyle : uint32_t {
    kPenSolid = 0,
    kPenDash = 1,
    kPenDot = 2,
    kPenDashDot = 3,
    kPenDashDotDot = 4,
    kPenNull = 5,
    kPenInsideFrame = 6,
    kPenUserStyle = 7,
    kPenAlternate = 8,
};

// The pattern brushes are kept by their style number only: the importer treats them as any other
// brush.
enum MetafileBrushStyle : uint32_t {
    kBrushSolid = 0,
    kBrushNull = 1,
    kBrushHatched = 2,
    kBrushPattern = 3,
    kBrushDibPattern = 5,
};

enum MetafileMapMode : int {
    kMapText = 1,
    kMapLoMetric = 2,
    kMapHiMetric = 3,
    kMapLoEnglish = 4,
    kMapHiEnglish = 5,
    kMapTwips = 6,
    kMapIsotropic = 7,
    kMapAnisotropic = 8,
};

// Text alignment flags.
constexpr uint32_t kTextAlignUpdateCp = 1;
constexpr uint32_t kTextAlignHorizontalMask = 6;
constexpr uint32_t kTextAlignRight = 2;
constexpr uint32_t kTextAlignCentre = 6;
constexpr uint32_t kTextAlignVerticalMask = 24;
constexpr uint32_t kTextAlignBottom = 8;
constexpr uint32_t kTextAlignBaseline = 24;

constexpr int kBackgroundTransparent = 1;
constexpr int kBackgroundOpaque = 2;

struct MetafilePen {
    uint32_t style = kPenSolid;
    // In logical units (x).
    int32_t width = 0;
    MetafileColor color {};
    friend bool operator==(const MetafilePen&, const MetafilePen&) = default;
};

struct MetafileBrush {
    // Solid, null, hatched, or any other kind (patterns), kept as its style number.
    uint32_t style = kBrushSolid;
    MetafileColor color {255, 255, 255};
    uint32_t hatch = 0;
    friend bool operator==(const MetafileBrush&, const MetafileBrush&) = default;
};

struct MetafileFont {
    // In logical units; negative: the character height, positive: the cell height.
    int32_t height = 16;
    int32_t width = 0;
    // Tenths of a degree.
    int32_t escapement = 0;
    int32_t orientation = 0;
    int32_t weight = 700;
    uint8_t italic = 0;
    uint8_t charset = 0;
    // UTF-8.
    std::string faceName = "System";
    friend bool operator==(const MetafileFont&, const MetafileFont&) = default;
};

// Palettes, regions, colour spaces, pattern brushes held as plain slots: they only occupy an index.
struct MetafileOtherObject {
    friend bool operator==(const MetafileOtherObject&, const MetafileOtherObject&) = default;
};

using MetafileObject = std::variant<MetafilePen, MetafileBrush, MetafileFont, MetafileOtherObject>;

// A 2x3 affine transform, x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy.
struct MetafileTransform {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;

    LogicalPoint Apply(LogicalPoint p) const
    {
        return {m11 * p.x + m21 * p.y + dx, m12 * p.x + m22 * p.y + dy};
    }
    // first, then second.
    static MetafileTransform Combine(const MetafileTransform& first, const MetafileTransform& second);
    bool IsFinite() const;
};

// The device whose resolution the metric mapping modes use.
struct MetafileReferenceDevice {
    double pixelsWide = 1024;
    double pixelsHigh = 768;
    double millimetresWide = 270.93;
    double millimetresHigh = 203.2;

    // 96 dots per inch, the fixed reference of Windows metafiles.
    static MetafileReferenceDevice Default() { return {}; }
    // From an enhanced metafile header; the default when a size is not positive.
    static MetafileReferenceDevice FromHeader(
        int32_t pixelsWide, int32_t pixelsHigh, int32_t millimetresWide, int32_t millimetresHigh);
};

class CMetafileDrawingState {
public:
    // The stock objects of enhanced metafiles: an index with this bit set names one.
    static constexpr uint32_t kStockObjectBit = 0x80000000u;
    // More objects than this are refused, so that a file cannot make the table huge.
    static constexpr uint32_t kMaxObjects = 65536;

    explicit CMetafileDrawingState(
        const MetafileReferenceDevice& device = MetafileReferenceDevice::Default());

    // The transform that the metafile's device coordinates pass through last (playing onto a
    // rectangle); identity unless set.
    void SetPlayTransform(const MetafileTransform& transform) { play_ = transform; }

    // Objects. EMF records name the index; WMF records take the lowest free slot. False when the
    // index is out of range.
    bool CreateObjectAt(uint32_t index, MetafileObject object);
    bool CreateObjectInFreeSlot(MetafileObject object);
    // Selecting a pen, brush or font copies it into the state; other objects change nothing.
    // False when the index names no object.
    bool SelectObject(uint32_t index);
    bool DeleteObject(uint32_t index);
    const MetafileObject* GetObject(uint32_t index) const;

    void SaveState();
    // Negative: relative to the last saved state (-1 the last one); positive: the saved state of
    // that number, counted from 1. False (and no change) when there is no such state.
    bool RestoreState(int32_t which);
    size_t SavedStateCount() const { return saved_.size(); }

    // Mapping. Extents of 0 and modes outside 1-8 are refused as GDI refuses them.
    bool SetMapMode(int mode);
    bool SetWindowOrg(double x, double y);
    bool SetWindowExt(double x, double y);
    bool SetViewportOrg(double x, double y);
    bool SetViewportExt(double x, double y);
    void OffsetWindowOrg(double dx, double dy);
    void OffsetViewportOrg(double dx, double dy);
    bool ScaleWindowExt(double xNum, double xDenom, double yNum, double yDenom);
    bool ScaleViewportExt(double xNum, double xDenom, double yNum, double yDenom);
    // 1 identity, 2 left multiply, 3 right multiply, 4 set; false for other modes or a
    // transform that is not finite.
    bool ModifyWorldTransform(const MetafileTransform& transform, uint32_t mode);
    bool SetWorldTransform(const MetafileTransform& transform);

    // Logical to device coordinates: world transform, page mapping, play transform.
    LogicalPoint ToDevice(LogicalPoint p) const;
    // Length of a logical vector in device units.
    double DistanceToDevice(double dx, double dy) const;

    void MoveTo(LogicalPoint p) { state_.position = p; }
    LogicalPoint GetPosition() const { return state_.position; }

    void SetTextAlign(uint32_t align) { state_.textAlign = align; }
    void SetBackgroundMode(int mode) { state_.backgroundMode = mode; }
    void SetBackgroundColor(MetafileColor color) { state_.backgroundColor = color; }
    void SetTextColor(MetafileColor color) { state_.textColor = color; }
    void SetRasterOperation(int rop) { state_.rasterOperation = rop; }
    void SetPolyFillMode(int mode) { state_.polyFillMode = mode; }

    const MetafilePen& GetPen() const { return state_.pen; }
    const MetafileBrush& GetBrush() const { return state_.brush; }
    const MetafileFont& GetFont() const { return state_.font; }
    uint32_t GetTextAlign() const { return state_.textAlign; }
    int GetBackgroundMode() const { return state_.backgroundMode; }
    MetafileColor GetBackgroundColor() const { return state_.backgroundColor; }
    MetafileColor GetTextColor() const { return state_.textColor; }
    int GetRasterOperation() const { return state_.rasterOperation; }
    int GetPolyFillMode() const { return state_.polyFillMode; }
    int GetMapMode() const { return state_.mapMode; }
    const MetafileTransform& GetWorldTransform() const { return state_.world; }

private:
    struct State {
        MetafilePen pen;
        MetafileBrush brush;
        MetafileFont font;
        int mapMode = kMapText;
        double windowOrgX = 0, windowOrgY = 0, windowExtX = 1, windowExtY = 1;
        double viewportOrgX = 0, viewportOrgY = 0, viewportExtX = 1, viewportExtY = 1;
        MetafileTransform world;
        LogicalPoint position;
        uint32_t textAlign = 0;
        int backgroundMode = kBackgroundOpaque;
        MetafileColor backgroundColor {255, 255, 255};
        MetafileColor textColor {0, 0, 0};
        int rasterOperation = 13;
        int polyFillMode = 1;
    };

    bool IsScalable() const { return state_.mapMode == kMapIsotropic || state_.mapMode == kMapAnisotropic; }
    // In the isotropic mode one logical unit is as long in x as in y: the viewport shrinks.
    void FixIsotropic();
    static std::optional<MetafileObject> StockObject(uint32_t index);

    MetafileReferenceDevice device_;
    MetafileTransform play_;
    State state_;
    std::vector<State> saved_;
    std::vector<std::optional<MetafileObject>> objects_;
};
