// The text device of the layer list's legends as the classification page's item list uses it:
// each row of the list is one legend line of the class it shows.
#pragma once

#include "app/view/text_device.h"
#include "ui/controls/style_sample_control.h"

// Passes each call of the sample control's device interface on to one CTextDevice, which holds all
// the state. Most setters merely store a value there. SetTargetDC also ends a drawing still under
// way on the old target, and MoveToLine computes its mapping from the rectangle and line height
// stored at that moment, so those two have to be set before it.
class CStyleSampleTextDevice : public IStyleSampleDevice {
public:
    CGdiDevice& Device() override { return device_; }
    int GetLineHeight() const override { return device_.GetLineHeight(); }
    const std::string& GetText() const override { return device_.GetText(); }
    IFeatureLayer* GetOwnerLayer() const override { return device_.GetOwnerLayer(); }
    int GetTextWidth(std::string_view text) override { return device_.GetTextWidth(text); }
    void DrawTextAt(std::string_view text, FloatPoint point) override { device_.DrawTextAt(text, point); }

    void SetTargetDC(CDeviceContext* dc) override { device_.SetTargetDC(dc); }
    void SetText(const std::string& text) override { device_.SetText(text); }
    void SetOwner(IFeatureLayer* layer) override { device_.SetOwner(layer); }
    void SetTextRect(const DevicePixelRect& rect) override { device_.SetTextRect(rect); }
    void SetLineHeight(int height) override { device_.SetLineHeight(height); }
    void SetLineCount(int count) override { device_.SetLineCount(count); }
    void MoveToLine(int line) override { device_.MoveToLine(line); }
    // A null font stands for a default-constructed LogicalFont. The device stores a copy, so the
    // caller's font may go away after the call.
    void SetFont(const LogicalFont* font) override { device_.SetFont(font ? *font : LogicalFont {}); }
    void SetTextColour(ColorRef colour) override { device_.SetTextColour(colour); }
    void SetBackgroundMode(int mode) override { device_.SetBackgroundMode(mode); }
    void SetAlignment(unsigned alignment) override { device_.SetAlignment(alignment); }

private:
    CTextDevice device_;
};
