// The display names of projection keys, for the coordinate-system page: one row per projection
// of the coordinate-system library's table, in its order, each naming its own message.
#pragma once

#include <string>
#include <string_view>

// The message number of a projection key (exact, case-sensitive), kMsgUnknownProjection for a key of no row.
int ProjectionDescriptionMessage(std::string_view projectionKey);

// That message's text.
std::string ProjectionDescriptionText(std::string_view projectionKey);
