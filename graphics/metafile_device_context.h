// CMetafileDeviceContext: a device context that records what is drawn into it as a Windows
// metafile: mapping mode, window origin and extent, saved states, pens, brushes and fonts in
// the lowest free object slot (each deleted once neither the drawing nor a saved state uses
// it), lines, polygons, polygon sets, rectangles, ellipses, text, clips, raster operations,
// pixels and pattern fills. Coordinates are clamped to 16 bits. Mirrors (an image, an SVG) can
// take the same calls, so that one drawing gives all the clipboard's forms.
#pragma once

#include "platform/draw/device_context.h"

#include <cstdint>
#include <optional>
#include <vector>

class CMetafileDeviceContext final : public CDeviceContext {
public:
    // The logical rectangle the metafile covers (inclusive), what Bounds() answers.
    explicit CMetafileDeviceContext(const QRect& bounds);

    // Also draws every call into the mirror (which must outlive this context).
    void AddMirror(CDeviceContext& mirror) { mirrors_.push_back(&mirror); }

    QRect Bounds() const override { return bounds_; }
    bool SupportsRasterOps() const override { return true; }

    // The mapping records of a metafile's start (no base context has them).
    void SetMapMode(int mode);
    void SetWindowOrg(int x, int y);
    void SetWindowExt(int x, int y);

    int SaveDC() override;
    bool RestoreDC(int level) override;
    PenDescription SelectPen(const PenDescription& pen) override;
    BrushDescription SelectBrush(const BrushDescription& brush) override;
    LogicalFont SelectFont(const LogicalFont& font) override;
    int SetRop2(int rop2) override;
    BackgroundMode SetBackgroundMode(BackgroundMode mode) override;
    ColorRef SetBackgroundColor(ColorRef color) override;
    ColorRef SetTextColor(ColorRef color) override;
    unsigned SetTextAlign(unsigned align) override;
    QPoint SetBrushOrigin(QPoint origin) override;
    QPoint MoveTo(QPoint point) override;
    void SelectClipRect(const std::optional<GdiRect>& rect) override;
    void IntersectClipRect(const GdiRect& rect) override;
    void ExcludeClipRect(const GdiRect& rect) override;

    void LineTo(QPoint point) override;
    void Polyline(std::span<const QPoint> points) override;
    void Polygon(std::span<const QPoint> points) override;
    void PolyPolygon(std::span<const QPoint> points, std::span<const int> counts) override;
    void Rectangle(const GdiRect& rect) override;
    void Ellipse(const GdiRect& rect) override;
    void TextOut(QPoint anchor, std::string_view utf8) override;
    void SetPixel(QPoint point, ColorRef color) override;
    // A pattern copy with a solid brush of the colour.
    void FillRect(const GdiRect& rect, ColorRef color) override;
    // Images are not recorded (mirrors still copy them).
    void CopyImage(QPoint dest, const QImage& src, const QRect& srcRect) override;

    // The metafile so far with its end record: a standard Windows metafile, or with a
    // placeable header whose box is the bounds and whose units per inch are given.
    std::vector<uint8_t> Finish(std::optional<uint16_t> placeableUnitsPerInch) const;
    // How many object slots the metafile needs at most.
    int PeakObjects() const { return int(slotUses_.size()); }

private:
    // The objects each state has selected: slot numbers, -1 for the context's defaults.
    struct Selection {
        int pen = -1;
        int brush = -1;
        int font = -1;
    };

    void Record(uint16_t function, std::initializer_list<int> parameters);
    void RecordWithPoints(
        uint16_t function, std::initializer_list<int> parameters, std::span<const QPoint> points);
    void RecordText(QPoint anchor, std::string_view utf8);
    int CreateSlot();
    void Use(int slot);
    // Deletes the object once nothing uses it.
    void Release(int slot);
    void Select(int& selected, int slot);
    int CreatePen(const PenDescription& pen);
    int CreateBrush(const BrushDescription& brush);
    int CreateFont(const LogicalFont& font);

    template <typename Call> void Mirror(Call&& call)
    {
        for (CDeviceContext* mirror : mirrors_)
            call(*mirror);
    }

    QRect bounds_;
    std::vector<uint8_t> records_;
    uint32_t largestRecordWords_ = 3;
    // How many states (the current one and saved ones) use each slot; 0: free.
    std::vector<int> slotUses_;
    Selection current_;
    std::vector<Selection> saved_;
    std::vector<CDeviceContext*> mirrors_;
};
