/*
 * Draws and measures single lines of text on a device context that the caller owns. MoveToLine
 * maps world coordinates onto the pixels of one line, and DrawTextAt converts its point through
 * that mapping, so the target, rectangle, line height and line come first. Without a target,
 * measuring gives 0 and drawing does nothing.
 */
#include "app/view/text_device.h"

#include "graphics/font_registry.h"

#include <algorithm>
#include <cmath>

namespace {
// The legends' widths and sizes are those of a common screen.
constexpr double kScreenDotsPerInch = 96;
} // namespace

CTextDevice::CTextDevice()
{
    SetResolution(kScreenDotsPerInch / kLengthUnitsPerInch);
    Init();
}

CTextDevice::~CTextDevice()
{
    // Has to happen in this destructor: once it is done, virtual calls no longer reach this
    // class's EndDrawing, which restores the target.
    EndIfCurrent();
}

void CTextDevice::Init()
{
    target_ = nullptr;
    savedState_ = 0;
    lineHeight_ = 0;
    lineSpacing_ = 0;
    lineCount_ = 0;
    textRect_ = {};
    font_ = {};
    alignment_ = TextAlign::Bottom;
    textColour_ = 0;
    backgroundMode_ = kTransparent;
    backgroundColour_ = 0xFFFFFF;
    owner_ = nullptr;
    text_.clear();
}

void CTextDevice::SetTargetDC(CDeviceContext* target)
{
    // Comes before the assignment because EndDrawing restores savedState_ on target_, which must
    // still be the context it was saved from.
    EndIfCurrent();
    target_ = target;
    if (!target)
        ReleaseScreenFont();
}

void CTextDevice::BeginDrawing()
{
    if (target_)
        savedState_ = target_->SaveDC();
    SetWindowContext(target_);
    PrepareContexts();
}

void CTextDevice::EndDrawing()
{
    if (target_)
        target_->RestoreDC(savedState_);
    ReleaseContexts();
}

void CTextDevice::MoveToLine(int line)
{
    const int y0 = textRect_.y0 + line * (lineHeight_ + lineSpacing_);
    const float right = float(std::max(GetRectWidth() - 1, 0));
    const float top = float(std::max(lineHeight_ - 1, 0));
    SetWorldRect({0, 0, right, top}, true);
    SetDeviceRectInt({std::min(textRect_.x0, textRect_.x1), std::min(y0, y0 + lineHeight_ - 1),
        std::max(textRect_.x0, textRect_.x1), std::max(y0, y0 + lineHeight_ - 1)});
}

int CTextDevice::GetTextWidth(std::string_view text)
{
    if (!target_)
        return 0;
    const LogicalFont previous = target_->SelectFont(font_);
    const int width = target_->GetTextExtent(text).width();
    target_->SelectFont(previous);
    return width;
}

void CTextDevice::DrawTextAt(std::string_view text, FloatPoint point)
{
    if (!target_)
        return;
    EnsureCurrent();
    CDeviceContext& dc = *target_;
    const int saved = dc.SaveDC();
    dc.SelectFont(font_);
    dc.SetTextColor(textColour_);
    dc.SetTextAlign(alignment_);
    dc.SetBackgroundMode(backgroundMode_ == kOpaque ? BackgroundMode::Opaque : BackgroundMode::Transparent);
    dc.SetBackgroundColor(backgroundColour_);
    const DevicePixelRect& r = textRect_;
    // The rectangle's corners may come in either order and its last column and row belong to it,
    // hence the 1 added for the exclusive clip ends: x from 10 to 20 clips as 10 to 21.
    dc.IntersectClipRect(
        {std::min(r.x0, r.x1), std::min(r.y0, r.y1), std::max(r.x0, r.x1) + 1, std::max(r.y0, r.y1) + 1});
    const FloatPoint device = WorldToDevice(point);
    dc.TextOut(QPoint(int(std::lround(device.x)), int(std::lround(device.y))), text);
    dc.RestoreDC(saved);
}
