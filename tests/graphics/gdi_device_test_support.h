// Helpers of the GDI device, window surface and rubber band tests: the library started around
// each test, a GDI device that draws into an image and counts what it is asked, pixel helpers.
#pragma once

#include "graphics/color_table.h"
#include "graphics/gdi_device.h"
#include "graphics/graphics_library.h"
#include "platform/draw/painter_context.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace gditest {

// Colour indexes of the default table.
constexpr int kWhite = 0, kBlack = 1, kRed = 2, kGreen = 3, kBlue = 4, kBackground = 49;

inline ColorRef Color(int index)
{
    return g_colorTable->GetColorValue(index);
}

inline ColorRef At(const QImage& image, int x, int y)
{
    return FromQRgb(image.pixel(x, y));
}

inline QRect InkBox(const QImage& image, ColorRef background)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (At(image, x, y) != background)
                box |= QRect(x, y, 1, 1);
    return box;
}

// The smallest rectangle holding every pixel of that colour.
inline QRect ColorBox(const QImage& image, ColorRef color)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (At(image, x, y) == color)
                box |= QRect(x, y, 1, 1);
    return box;
}

inline int CountColor(const QImage& image, ColorRef color)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += At(image, x, y) == color;
    return n;
}

inline std::string Row(const QImage& image, int y, int x0, int x1, ColorRef background)
{
    std::string s;
    for (int x = x0; x <= x1; ++x)
        s += At(image, x, y) == background ? '.' : '#';
    return s;
}

// The library started for one test and stopped after it.
class GraphicsLibraryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(StartGraphicsLibrary(), 1); }
    void TearDown() override { StopGraphicsLibrary(); }
};

// A GDI device on a white image, world (0, 0)-(width, height) with y upwards, one world unit per
// pixel. It counts its drawing sessions and the polygons it is asked for.
class CImageDevice : public CGdiDevice {
public:
    CImageDevice(int width, int height, double dotsPerInch = 96)
        : image(width, height, QImage::Format_RGB32)
    {
        image.fill(Qt::white);
        SetResolution(dotsPerInch / kLengthUnitsPerInch);
        SetWorldRect({0, 0, float(width), float(height)}, true);
        SetDeviceRectInt({0, 0, width, height});
    }
    ~CImageDevice() override { EndIfCurrent(); }

    void BeginDrawing() override
    {
        ++begins;
        context = std::make_unique<CPainterContext>(image);
        SetWindowContext(context.get());
        PrepareContexts();
    }
    void EndDrawing() override
    {
        ++ends;
        context.reset();
        ReleaseContexts();
    }
    void DrawPolygon(std::span<const FloatPoint> ring, bool clip) override
    {
        polygonSizes.push_back(int(ring.size()));
        CGdiDevice::DrawPolygon(ring, clip);
    }
    void DrawPolygonSet(std::span<const FloatPoint> points, std::span<const int> counts, bool clip) override
    {
        ++polygonSets;
        CGdiDevice::DrawPolygonSet(points, counts, clip);
    }
    // The picture so far (drawing ended).
    const QImage& Picture()
    {
        EndIfCurrent();
        return image;
    }
    void SetDotsPerInch(double dpi) { SetResolution(dpi / kLengthUnitsPerInch); }

    QImage image;
    std::unique_ptr<CPainterContext> context;
    int begins = 0;
    int ends = 0;
    std::vector<int> polygonSizes;
    int polygonSets = 0;
};

} // namespace gditest
