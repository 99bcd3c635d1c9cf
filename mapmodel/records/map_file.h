// The map file's layout: the names of its streams and storages, and saving a map into the
// user's compressed file without ever losing the file that was there.
#pragma once

#include <string>
#include <string_view>

class CMapData;

namespace mapfile {

inline constexpr std::string_view kHeaderStream = "MapHeader";
inline constexpr std::string_view kLegacyHeaderStream = "Header";
inline constexpr std::string_view kSettingsStream = "MapSettings";
// Followed by a counter: 0, 2, 4, ... in draw order.
inline constexpr std::string_view kLayerPrefix = "MapLayer_";
inline constexpr std::string_view kLinkDefinitionStorage = "LinkDefinitions";
inline constexpr std::string_view kLinkDefinitionPrefix = "LinkDef";
inline constexpr std::string_view kAccessEntryStorage = "AccessEntries";
inline constexpr std::string_view kStandardEntryPrefix = "Standard";
inline constexpr std::string_view kNamedEntryPrefix = "NamedSrv_";

} // namespace mapfile

// Saves the map into target in the compressed-file form: the map is written into a new
// working copy (which it then reads its stored pictures from), that is compressed into a new
// file in target's folder, flushed to disk and only then renamed over target. A failed or
// cancelled save leaves target as it was. Throws CStorageException: the writer's codes, or 5
// when the compressed file cannot be made or put in place.
// The stale files of earlier saves of target are removed first. The exception of a file that
// cannot be made or put in place carries the system's reason where there is one.
void SaveMapFile(CMapData& map, const std::string& target);
// Removes what saves of target that no longer run (killed ones) left beside it; a save that
// still runs, here or in another copy of the program, keeps its file.
void RemoveStaleSaves(const std::string& target);
