// Comparison of two renderings of one picture by colour: each colour's pixels in one image
// that have a pixel of that colour in the other within a small distance, so that the shift of a
// pixel or two between renderers does not count.
#pragma once

#include <QImage>

#include <algorithm>
#include <map>
#include <vector>

namespace imagetest {

// The nearest of the colours the fixtures use, as a small class number.
inline int ColourClass(QRgb c)
{
    static const std::vector<QRgb> palette = {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(255, 0, 0),
        qRgb(0, 128, 0), qRgb(0, 0, 255), qRgb(255, 255, 0), qRgb(255, 0, 255)};
    int best = 0;
    long bestDistance = 1L << 30;
    for (size_t i = 0; i < palette.size(); ++i) {
        long dr = qRed(c) - qRed(palette[i]), dg = qGreen(c) - qGreen(palette[i]),
             db = qBlue(c) - qBlue(palette[i]);
        long d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = int(i);
        }
    }
    return best;
}

// Each colour's pixels in one image that have a pixel of that colour in the other within a
// small distance, so that a shift of a pixel or two between renderers does not count.
class ColourMasks {
public:
    explicit ColourMasks(const QImage& image)
        : width_(image.width())
        , height_(image.height())
    {
        classes_.resize(size_t(width_) * height_);
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                classes_[size_t(y) * width_ + x] = ColourClass(image.pixel(x, y));
    }
    int At(int x, int y) const { return classes_[size_t(y) * width_ + x]; }
    bool Near(int x, int y, int colour, int radius) const
    {
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                int px = x + dx, py = y + dy;
                if (px >= 0 && py >= 0 && px < width_ && py < height_ && At(px, py) == colour)
                    return true;
            }
        return false;
    }
    // The share of this image's pixels of each colour (other than white) that the other image
    // has nearby; colours with few pixels are left out.
    std::map<int, double> CoveredBy(const ColourMasks& other, int radius) const
    {
        std::map<int, long> total, covered;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                int c = At(x, y);
                ++total[c];
                covered[c] += other.Near(x, y, c, radius);
            }
        std::map<int, double> share;
        for (auto [colour, count] : total)
            if (colour != 0 && count > 150)
                share[colour] = double(covered[colour]) / double(count);
        return share;
    }

private:
    int width_, height_;
    std::vector<int> classes_;
};

// The smallest share over the colours of both images, both ways round; black (outlines and
// text, whose rasterisation differs most) counts only when withBlack is set.
inline double WorstShare(const QImage& a, const QImage& b, int radius, bool withBlack)
{
    ColourMasks ma(a.convertToFormat(QImage::Format_RGB32)), mb(b.convertToFormat(QImage::Format_RGB32));
    double worst = 1;
    for (const auto& shares : {ma.CoveredBy(mb, radius), mb.CoveredBy(ma, radius)})
        for (auto [colour, share] : shares)
            if (colour != 1 || withBlack)
                worst = std::min(worst, share);
    return worst;
}

} // namespace imagetest
