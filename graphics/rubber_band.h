// Rubber bands: the temporary shapes that follow the mouse while the user drags (a rectangle, a
// circle with its radius line, a straight line), drawn in device pixels in exclusive-or mode, so
// that drawing one a second time at the same place restores the picture underneath.
#pragma once

#include "graphics/device_transform.h"
#include "graphics/line_attributes.h"

class CGdiDevice;

class CRubberBand {
public:
    explicit CRubberBand(CGdiDevice* device);
    virtual ~CRubberBand() = default;
    CRubberBand(const CRubberBand&) = delete;
    CRubberBand& operator=(const CRubberBand&) = delete;

    // Anchor and current point become the point; nothing is drawn yet.
    virtual void Start(DevicePoint point);
    // Removes the shape at the old point and shows it at the new one.
    virtual void MoveTo(DevicePoint point);
    // Draws once more and forgets the shape, whatever the visible flag said.
    virtual void Hide();
    virtual DevicePixelRect GetRect() const;
    // Draws the shape once in exclusive-or mode; the base shape draws nothing.
    virtual void Draw();

    void HideIfVisible();
    bool IsVisible() const { return visible_; }
    DevicePoint GetAnchor() const { return anchor_; }
    DevicePoint GetCurrentPoint() const { return current_; }
    const CLineAttributes& GetLineAttributes() const { return line_; }

protected:
    // The frame of every shape: exclusive-or mode and the band's line attributes around drawShape,
    // the device's own restored afterwards.
    template <typename DrawShape> void DrawInXor(DrawShape&& drawShape);

    CGdiDevice* device_;
    bool visible_ = false;
    DevicePoint anchor_;
    DevicePoint current_;
    CLineAttributes line_ {0, 48, 0, kWidthLength};
};

class CRubberBandRect : public CRubberBand {
public:
    using CRubberBand::CRubberBand;
    void Draw() override;
};

class CRubberBandCircle : public CRubberBand {
public:
    using CRubberBand::CRubberBand;
    DevicePixelRect GetRect() const override;
    void Draw() override;
    // The distance from anchor to current point, rounded to the nearest pixel.
    int GetRadius() const;

    // Added to the distance before it is cut to whole pixels, and around the circle's box.
    static constexpr double kRadiusOffset = 0.5;
    static constexpr int kRectMargin = 2;
};

class CRubberBandLine : public CRubberBand {
public:
    using CRubberBand::CRubberBand;
    void Draw() override;
};
