// Pixel helpers of the drawing-context tests: blank canvases, ink boxes, pixel maps.
#pragma once

#include "platform/draw/draw_objects.h"

#include <QImage>
#include <QRect>

#include <string>

namespace drawtest {

constexpr ColorRef kWhite = 0xFFFFFF;
constexpr ColorRef kBlack = 0x000000;
constexpr ColorRef kRed = MakeColorRef(255, 0, 0);
constexpr ColorRef kBlue = MakeColorRef(0, 0, 255);

QImage Canvas(int width, int height, ColorRef fill = kWhite);

// The colour of one pixel.
ColorRef At(const QImage& image, int x, int y);

// The smallest rectangle holding every pixel that differs from background; empty if none.
QRect InkBox(const QImage& image, ColorRef background = kWhite);
int InkCount(const QImage& image, ColorRef background = kWhite);
int CountColor(const QImage& image, ColorRef color);

// One row or column as text: '.' for background, '#' for anything else.
std::string Row(const QImage& image, int y, int x0, int x1, ColorRef background = kWhite);
std::string Column(const QImage& image, int x, int y0, int y1, ColorRef background = kWhite);

} // namespace drawtest
