// The layer kinds by their stored kind codes: 1 picture symbols, 2 font symbols, 3 lines,
// 4 areas, 10 texts; any other code gives a plain CMapLayer.
#pragma once

#include <memory>

class CMapLayer;
class ILayerMapContext;

// A new layer of the kind with the settings and data link of a new layer.
std::unique_ptr<CMapLayer> CreateLayerOfKind(ILayerMapContext* map, int kind, double drawOrder);
// The bare object of the kind's class, as the storage reader fills it.
std::unique_ptr<CMapLayer> CreateLayerObject(int kind);
