// CTextDevice: a graphics device that draws single lines of text (and the legends' samples)
// into a rectangle of a device context it is given: the layer list's legends and list items
// draw through it. World coordinates are pixels of one text line at a time (MoveToLine), y up.
#pragma once

#include "graphics/gdi_device.h"
#include "mapmodel/layers/layer_legend.h"

#include <string>

class CTextDevice : public CGdiDevice, public ILegendTextDevice {
public:
    // Background modes.
    static constexpr int kTransparent = 1;
    static constexpr int kOpaque = 2;

    CTextDevice();
    ~CTextDevice() override;

    // All fields to their first values.
    void Init();
    // Where the text goes (none: nowhere); a drawing under way on the old target ends first.
    void SetTargetDC(CDeviceContext* target);
    CDeviceContext* GetTargetDC() const { return target_; }
    void SetTextRect(const DevicePixelRect& r) { textRect_ = r; }
    int GetRectWidth() const { return textRect_.x1 - textRect_.x0; }
    void SetLineHeight(int pixels) { lineHeight_ = pixels; }
    void SetLineSpacing(int pixels) { lineSpacing_ = pixels; }
    void SetLineCount(int count) { lineCount_ = count; }
    void SetFont(const LogicalFont& font) { font_ = font; }
    void SetAlignment(unsigned alignment) { alignment_ = alignment; }
    void SetTextColour(ColorRef colour) { textColour_ = colour; }
    void SetBackgroundMode(int mode) { backgroundMode_ = mode; }
    void SetBackgroundColour(ColorRef colour) { backgroundColour_ = colour; }
    void SetOwner(IFeatureLayer* owner) { owner_ = owner; }
    void SetText(const std::string& text) { text_ = text; }
    // Drawing on the target between the two: its state is saved and restored.
    void Begin() { MakeCurrent(); }
    void End() { EndIfCurrent(); }

    // ILegendTextDevice.
    CGdiDevice& Device() override { return *this; }
    int GetLineHeight() const override { return lineHeight_; }
    const std::string& GetText() const override { return text_; }
    IFeatureLayer* GetOwnerLayer() const override { return owner_; }
    int GetTextWidth(std::string_view text) override;
    // The point is rounded half away from zero; nothing reaches outside the text rectangle.
    void DrawTextAt(std::string_view text, FloatPoint point) override;
    int GetLineCount() const override { return lineCount_; }
    DevicePixelRect GetTextRect() const override { return textRect_; }
    void MoveToLine(int line) override;

    void BeginDrawing() override;
    void EndDrawing() override;

private:
    CDeviceContext* target_ = nullptr;
    int savedState_ = 0;
    int lineHeight_ = 0;
    int lineSpacing_ = 0;
    int lineCount_ = 0;
    DevicePixelRect textRect_ {};
    LogicalFont font_;
    unsigned alignment_ = TextAlign::Bottom;
    ColorRef textColour_ = 0;
    int backgroundMode_ = kTransparent;
    ColorRef backgroundColour_ = 0xFFFFFF;
    IFeatureLayer* owner_ = nullptr;
    std::string text_;
};
