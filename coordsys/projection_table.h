// The projection table: every projection a coordinate system may name by its key, each with
// the setup of its family. An entry whose family is not built yet has no setup and is treated
// as an unknown projection.
#pragma once

#include <string_view>

struct CoordinateSystem;

using ProjectionSetup = void (*)(CoordinateSystem&);

struct ProjectionTableEntry {
    char key[20];
    ProjectionSetup setup;
    const char* description;
};

inline constexpr int kProjectionTableEntries = 30;
extern const ProjectionTableEntry g_projectionTable[kProjectionTableEntries + 1];

// The geographic pseudo projection's key; its 3 characters select the angular unit rule.
inline constexpr std::string_view kGeographicProjectionKey = "GEO";
bool HasGeographicPrefix(std::string_view projectionKey);

// The entry whose key equals key exactly and whose family exists; none otherwise.
const ProjectionTableEntry* FindProjectionEntry(std::string_view key);
