/*
 * Finds a cursor number in one table and renders the SVG resource named there into a Qt cursor.
 * The hot spot query reads the same table, so both answers agree for a number.
 */
#include "app/view/tools/tool_cursors.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <array>

namespace {

struct CursorImage {
    int id;
    const char* file;
    QPoint hotSpot;
};

// The table's hot spots are pixels of this square: (16, 16) is its middle. Another size needs new
// hot spots.
constexpr int kCursorSize = 32;

const std::array<CursorImage, 8> kCursorImages {{
    {cursors::kZoom, ":/cursors/zoom.svg", {12, 12}},
    {cursors::kLink, ":/cursors/link.svg", {6, 3}},
    {cursors::kDrag, ":/cursors/drag.svg", {16, 16}},
    {cursors::kCircle, ":/cursors/circle.svg", {16, 16}},
    {cursors::kPan, ":/cursors/pan.svg", {16, 16}},
    {cursors::kRecentre, ":/cursors/recentre.svg", {16, 16}},
    {cursors::kPolygon, ":/cursors/polygon.svg", {16, 16}},
    {cursors::kMeasure, ":/cursors/measure.svg", {4, 4}},
}};

const CursorImage* Find(int id)
{
    for (const CursorImage& image : kCursorImages)
        if (image.id == id)
            return &image;
    return nullptr;
}

} // namespace

QPoint ToolCursorHotSpot(int id)
{
    const CursorImage* image = Find(id);
    return image ? image->hotSpot : QPoint(-1, -1);
}

QCursor LoadToolCursor(int id)
{
    const CursorImage* image = Find(id);
    if (!image)
        return QCursor(Qt::ArrowCursor);
    QSvgRenderer renderer {QString::fromLatin1(image->file)};
    // An image that cannot be read gives a cross, which tells it apart from the arrow of an
    // unknown number.
    if (!renderer.isValid())
        return QCursor(Qt::CrossCursor);
    QPixmap pixmap(kCursorSize, kCursorSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    // Painting has to end before the pixmap is handed to the cursor.
    painter.end();
    return QCursor(pixmap, image->hotSpot.x(), image->hotSpot.y());
}
