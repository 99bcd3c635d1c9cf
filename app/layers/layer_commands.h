// The command ids of the layer list's commands (its context menu and the main frame's routing).
#pragma once

#include "app/command_ids.h"

namespace layercmd {

inline constexpr int kAddLayersFromFiles = 33201;
inline constexpr int kExportLayer = 33202;
inline constexpr int kMoveLayerUp = 33203;
inline constexpr int kMoveLayerDown = 33204;
inline constexpr int kLayerProperties = cmd::kLayerProperties;
inline constexpr int kReloadLayer = 33205;
inline constexpr int kDeleteLayers = 33206;
inline constexpr int kNewAreaLayer = 33207;
inline constexpr int kNewLineLayer = 33208;
inline constexpr int kNewPictureSymbolLayer = 33209;
inline constexpr int kNewSymbolLayer = 33210;

} // namespace layercmd
