// CRecordingDevice: an output device that records each operation with its arguments instead of
// drawing, for tests of drawing order, clip flags, groups, attribute realisation and the observer
// protocol. With symbol expansion on it also draws each symbol's definition, mapping the recorded
// coordinates into the placement as a real device does.
#pragma once

#include "graphics/graphics_device.h"

#include <string>
#include <vector>

struct RecordedOperation {
    std::string name; // the operation, as "DrawPolygon" or "RealiseFill"
    std::vector<FloatPoint> points;
    std::vector<int> counts;
    FloatRect rect {};
    std::string text; // text, group name, or the attribute values
    std::string description;
    int value = 0; // raster operation, application-data identifier
    bool clip = false;
    FloatPoint position {};
    float scaleX = 0;
    float scaleY = 0;

    // One line: the name, then the arguments.
    std::string Describe() const;
};

class CRecordingDevice : public CGraphicsDevice {
public:
    std::vector<RecordedOperation> operations;
    // Draw symbol definitions in place after recording DrawSymbol.
    bool expandSymbols = false;

    // Every operation's Describe(), one per line.
    std::string Log() const;
    // The names of the recorded operations, in order.
    std::vector<std::string> Names() const;
    void Clear() { operations.clear(); }

    void SetDeviceRectInt(const DevicePixelRect& r) override;
    void SetDeviceRect(const FloatRect& r) override;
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
    int SetRasterOperation(int mode) override;

    static std::string DescribeLine(const CLineAttributes& a);
    static std::string DescribeEdge(const CEdgeAttributes& a);
    static std::string DescribeFill(const CFillAttributes& a);
    static std::string DescribeText(const CTextAttributes& a);

private:
    struct Placement {
        FloatPoint position;
        float scaleX, scaleY;
    };
    RecordedOperation& Record(std::string name, bool clip);
    FloatPoint Map(FloatPoint p) const;
    std::vector<FloatPoint> MapAll(std::span<const FloatPoint> points) const;
    FloatRect MapRect(const FloatRect& r) const;

    std::vector<Placement> placements_;
};
