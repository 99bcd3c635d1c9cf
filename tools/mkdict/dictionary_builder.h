// Turns the source tables into dictionary records and the list file, checking every key,
// number and reference on the way.
#pragma once

#include <string>
#include <vector>

#include "coordsys/dictionary_records.h"
#include "tools/mkdict/source_table.h"

struct BuiltDictionaries {
    std::vector<EllipsoidDefinition> ellipsoids;
    std::vector<DatumDefinition> datums;
    std::vector<CoordinateSystemDefinition> systems;
    std::string listFile;
};

// Builds everything from the three tables; false with the problems listed in errors.
bool BuildDictionaries(const SourceTable& ellipsoids, const SourceTable& datums, const SourceTable& systems,
    BuiltDictionaries& built, std::vector<std::string>& errors);
