// Draws list item samples through the graphics library: a window surface without a back buffer
// whose output goes into the item's image, with the world (0, 0)-(1, 1) mapped onto a rectangle
// of it. The surface is made on first use and kept.
#pragma once

#include <QImage>

#include <functional>
#include <memory>

class CGdiDevice;
class CWindowSurface;

class CItemSampleSurface {
public:
    CItemSampleSurface();
    ~CItemSampleSurface();
    CItemSampleSurface(const CItemSampleSurface&) = delete;
    CItemSampleSurface& operator=(const CItemSampleSurface&) = delete;

    // Runs draw with the world on deviceRect of the image, clipped to the image.
    void Draw(QImage& image, const QRect& deviceRect, const std::function<void(CGdiDevice&)>& draw);

private:
    std::unique_ptr<CWindowSurface> surface_;
};
