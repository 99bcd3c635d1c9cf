// The map tools' cursors, by their resource numbers: our own images in res/cursors, each with
// its hot spot. An unknown number gives the arrow.
#pragma once

#include <QCursor>

namespace cursors {
constexpr int kZoom = 104;
constexpr int kLink = 105;
constexpr int kDrag = 106;
constexpr int kCircle = 107;
constexpr int kPan = 108;
constexpr int kRecentre = 110;
constexpr int kPolygon = 137;
constexpr int kMeasure = 143;
} // namespace cursors

QCursor LoadToolCursor(int id);
// The hot spot of the cursor's image, in its pixels (-1, -1 for an unknown number).
QPoint ToolCursorHotSpot(int id);
