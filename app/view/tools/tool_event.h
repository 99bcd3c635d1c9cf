// ToolEvent: one press, release, double click or move of the mouse as the map view hands it to
// its current tool, built once by the view: the client pixel (y down), the map point under it
// and the keyboard modifiers at the time.
#pragma once

#include "app/view/viewport_mapping.h"

#include <QPoint>

struct ToolEvent {
    QPoint pixel;
    // In the map's own coordinates; of no meaning while the view shows no map.
    MapPoint map;
    Qt::KeyboardModifiers modifiers;
};
