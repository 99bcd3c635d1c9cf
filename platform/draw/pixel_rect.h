// The three ways device rectangles are written: inclusive pixel rectangles (both corners
// belong to the rectangle), GDI-style rectangles (right and bottom edges are outside) and
// QRect (an origin and a size). One set of converters between them.
#pragma once

#include <QRect>

// Pixels x0..x1 and y0..y1, both ends included; normal form has x0 <= x1 and y0 <= y1.
struct PixelRect {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;

    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Pixels left..right-1 and top..bottom-1: the right and bottom edges are outside.
struct GdiRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    friend bool operator==(const GdiRect&, const GdiRect&) = default;
};

// Smaller coordinates first.
PixelRect Normalized(const PixelRect& r);
GdiRect Normalized(const GdiRect& r);

// True when the rectangle covers no pixel.
bool IsEmpty(const GdiRect& r);

// Conversions keep the same pixels. They do not normalise: an inclusive rectangle with
// x1 = x0 - 1 (or y1 = y0 - 1) is the empty one, so every empty GDI rectangle of normal
// form survives a round trip. Normalise inclusive rectangles that may be flipped first.
GdiRect ToGdiRect(const PixelRect& r);
PixelRect ToPixelRect(const GdiRect& r);
QRect ToQRect(const PixelRect& r);
QRect ToQRect(const GdiRect& r);
PixelRect ToPixelRect(const QRect& r);
GdiRect ToGdiRect(const QRect& r);
