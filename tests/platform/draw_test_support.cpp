/*
 * Makes blank test images and turns their pixels into colours, boxes, counts and text that tests
 * can compare. The scanning helpers read through At, so they compare ColorRef values rather than
 * Qt's own pixel values. They differ only in what they gather from the scan.
 */
#include "tests/platform/draw_test_support.h"

#include <algorithm>

namespace drawtest {

QImage Canvas(int width, int height, ColorRef fill)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(ToQColor(fill));
    return image;
}

ColorRef At(const QImage& image, int x, int y)
{
    return FromQRgb(image.pixel(x, y));
}

QRect InkBox(const QImage& image, ColorRef background)
{
    // A null QRect united with a pixel gives that pixel's rectangle, so the box starts at the
    // first ink pixel and stays null on a blank image.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (At(image, x, y) != background)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

int InkCount(const QImage& image, ColorRef background)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += At(image, x, y) != background;
    return n;
}

int CountColor(const QImage& image, ColorRef color)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += At(image, x, y) == color;
    return n;
}

std::string Row(const QImage& image, int y, int x0, int x1, ColorRef background)
{
    std::string s;
    // Both ends are included, so x0 = 2 and x1 = 5 give four characters.
    for (int x = x0; x <= x1; ++x)
        s += At(image, x, y) == background ? '.' : '#';
    return s;
}

std::string Column(const QImage& image, int x, int y0, int y1, ColorRef background)
{
    std::string s;
    for (int y = y0; y <= y1; ++y)
        s += At(image, x, y) == background ? '.' : '#';
    return s;
}

} // namespace drawtest
