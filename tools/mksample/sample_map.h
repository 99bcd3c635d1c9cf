// The sample map built from the projected sample data: a layer of every kind (countries as
// areas classified by area into ranges and by their number of neighbours into single values,
// borders as lines, cities as picture symbols by size class, capitals as font symbols, ocean
// names as texts), label styles, command entries, a link definition and access entries.
#pragma once

#include "mapmodel/map_data.h"
#include "tools/mksample/sample_projection.h"

#include <memory>

// Fills the (empty) map: its header and records, and its layers with their classifications.
void BuildSampleMap(CMapData& map, const ProjectedSample& sample, const CProjectionSettings& settings);
