// Pixels a centre-sampled fill leaves out although the shape crosses their row or column: a
// stroke thinner than a pixel that passes between two pixel centres. Filling them as well keeps
// the thin stems and bars of small text whatever their position between pixels.
#pragma once

#include <QPainterPath>
#include <QPoint>
#include <QRect>

#include <vector>

// For every row and column of within whose centre line crosses the filled inside of path
// (device coordinates, under its own fill rule) without reaching a pixel centre, the pixel
// nearest the middle of that crossing.
std::vector<QPoint> DropoutPixels(const QPainterPath& path, const QRect& within);
