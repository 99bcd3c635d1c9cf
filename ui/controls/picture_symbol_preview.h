// The preview of a picture symbol: the symbol in the middle of the window at the size it has on
// the map, in its own colours or in four override colours (lines, edges, fills, texts).
#pragma once

#include "graphics/attribute_overrides.h"
#include "graphics/ref_ptr.h"
#include "ui/controls/preview_window.h"
#include "ui/controls/symbol_preview_world.h"

class CLabelledSymbolInstance;
class CSymbolDefinition;

class CPictureSymbolPreview : public CPreviewWindow {
    Q_OBJECT

public:
    explicit CPictureSymbolPreview(QWidget* parent = nullptr);
    ~CPictureSymbolPreview() override;

    // Shows the symbol (none: nothing) with a fresh override set that uses its own colours.
    void SetSample(CSymbolDefinition* symbol);
    // The colour setters wait for the override set of a sample.
    void SetLineColor(int colorIndex);
    void SetEdgeColor(int colorIndex);
    void SetFillColor(int colorIndex);
    void SetTextColor(int colorIndex);
    // On: the symbol's own colours; off: the four override colours.
    void SetUseOwnColors(int flag);
    // The map's scale factor of symbol sizes; no redraw.
    void SetScale(double scale) { scale_ = scale; }
    // The symbol's size (metres). A size too small to see keeps the last one.
    void SetSampleScale(float size);

    const CLabelledSymbolInstance* GetSample() const { return sample_.get(); }
    CAttributeOverrides* GetOverrides() const { return overrides_.get(); }
    FloatPoint GetCentre() const { return world_.centre; }

protected:
    void SetUpWorld() override;
    void DrawSample() override;

private:
    // Scales the sample to the size; false when it is too small to see.
    bool ApplySampleSize(float size);

    std::unique_ptr<CLabelledSymbolInstance> sample_;
    RefPtr<CAttributeOverrides> overrides_;
    SymbolPreviewWorld world_;
    double scale_ = 1.0;
    float sampleSize_ = 0; // the last size shown, 0 before any
};
