// What a document's update asks of each of its views. Both end in the view applying the view
// request it was handed, if any.
#pragma once

enum class UpdateHint {
    // A new or reloaded map, a new extent or coordinate system: the view's extents, mapping and
    // surface are rebuilt from the map header, and nothing of the old map stays selected.
    kRebuildFromHeader,
    // Only what does not move the view (the background colour, the layers, a name, the units).
    kRefreshWithoutMoving,
};
