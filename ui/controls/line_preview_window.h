// The preview of a line style: a zigzag across the window, drawn as lines of that style are on
// the map.
#pragma once

#include "graphics/edge_attributes.h"
#include "graphics/ref_ptr.h"
#include "ui/controls/preview_window.h"

class CPolylinePrimitive;

class CLinePreviewWindow : public CPreviewWindow {
    Q_OBJECT

public:
    explicit CLinePreviewWindow(QWidget* parent = nullptr);
    ~CLinePreviewWindow() override;

    void SetLineColor(int colorIndex);
    // Pixels; 16383 and more draw as 16383.
    void SetLineWidth(int width);
    void SetLineType(int lineType);

    const CLineAttributes& GetLineAttributes() const { return *line_; }

protected:
    void SetUpWorld() override;
    void DrawSample() override;

private:
    RefPtr<CEdgeAttributes> line_;
    std::unique_ptr<CPolylinePrimitive> polyline_;
};
