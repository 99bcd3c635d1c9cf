// The preview of an area style: a square in the middle of the window, filled and outlined as
// areas of that style are on the map.
#pragma once

#include "graphics/edge_attributes.h"
#include "graphics/fill_attributes.h"
#include "graphics/ref_ptr.h"
#include "ui/controls/preview_window.h"

class CPolygonPrimitive;

class CAreaStylePreview : public CPreviewWindow {
    Q_OBJECT

public:
    explicit CAreaStylePreview(QWidget* parent = nullptr);
    ~CAreaStylePreview() override;

    void SetEdgeVisible(int visible);
    void SetEdgeColor(int colorIndex);
    // Pixels; 16383 and more draw as 16383.
    void SetEdgeWidth(int width);
    void SetEdgeType(int lineType);
    void SetInteriorStyle(int style);
    void SetFillColor(int colorIndex);
    void SetHatchIndex(int hatch);
    void SetBackgroundColor(int colorIndex);
    void SetBackgroundOpaque(int opaque);

    const CEdgeAttributes& GetEdgeAttributes() const { return *edge_; }
    const CFillAttributes& GetFillAttributes() const { return *fill_; }

protected:
    void SetUpWorld() override;
    void DrawSample() override;

private:
    RefPtr<CEdgeAttributes> edge_;
    RefPtr<CFillAttributes> fill_;
    std::unique_ptr<CPolygonPrimitive> polygon_;
};
