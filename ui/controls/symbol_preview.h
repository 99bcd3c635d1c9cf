// The preview of a text look (font symbols, labels, the font choice): a sample text at the
// middle of the window in the face, weight, slant, colours, background, angle, alignment and
// size it has on the map, optionally with dotted lines crossing at its anchor.
#pragma once

#include "graphics/ref_ptr.h"
#include "graphics/text_attributes.h"
#include "ui/controls/preview_window.h"
#include "ui/controls/symbol_preview_world.h"

#include <string>

class CLabelText;

class CSymbolPreview : public CPreviewWindow {
    Q_OBJECT

public:
    explicit CSymbolPreview(QWidget* parent = nullptr);
    ~CSymbolPreview() override;

    // The text's size (metres); a size too small to see hides the text until it grows again.
    void SetSize(double size);
    // The map's scale factor of text sizes, applied to the current size.
    void SetScale(double scale);
    void SetFontFace(const std::string& face);
    void SetFontWeight(int weight);
    void SetItalic(int italic);
    void SetTextColor(int colorIndex);
    void SetBackgroundColor(int colorIndex);
    // The display mode of the text: 0 plain, 1 on an opaque box, 2 with a halo.
    void SetBackgroundMode(int mode);
    void SetText(const std::string& text);
    void SetAngle(double degrees);
    void SetShowAnchorLines(int flag);
    void SetHorizontalAlignment(int alignment);
    void SetVerticalAlignment(int alignment);

    const CLabelText& GetSample() const { return *sample_; }
    const CTextAttributes& GetTextAttributes() const { return *attributes_; }
    bool IsTextDrawn() const { return drawText_ != 0; }
    FloatPoint GetAnchor() const { return world_.centre; }

protected:
    void SetUpWorld() override;
    void DrawSample() override;

private:
    // Sets the text height for the current size and scale, or hides a text too small to see.
    void ApplySize();
    void DrawAnchorLines();

    std::unique_ptr<CLabelText> sample_;
    RefPtr<CTextAttributes> attributes_;
    int drawText_ = 1;
    int anchorLines_ = 0;
    double size_ = 0.003;
    double scale_ = 1.0;
    SymbolPreviewWorld world_;
};
