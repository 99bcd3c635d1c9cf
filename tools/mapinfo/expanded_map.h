// How the tools take a map file: a compound file as it stands; anything else as the compressed
// form, expanded into a private temporary file first. When that expansion fails its own reason
// (damaged data, a CRC mismatch, a file cut short) is the one to tell the user: reading the
// file as a compound file could only say that it is none.
#pragma once

#include "compress/compressed_file.h"
#include "compress/pack_status.h"
#include "platform/storage/compound_file.h"
#include "tools/mapinfo/private_temp_file.h"

#include <filesystem>
#include <string>

struct ExpandedMap {
    // The expanded copy; empty when the file is read as it stands or could not be expanded.
    std::string expanded;
    // kPackOk, or why the compressed form could not be expanded.
    int status = kPackOk;
};

inline ExpandedMap ExpandIfCompressed(const std::string& file, const std::string& tool)
{
    if (IsCompoundFile(file))
        return {};
    ExpandedMap map {MakePrivateTempFile(tool), kPackOk};
    if (map.expanded.empty())
        return {{}, kPackNoTempFile};
    map.status = DecompressFile(file, map.expanded);
    if (map.status != kPackOk) {
        std::error_code ignored;
        std::filesystem::remove(map.expanded, ignored);
        map.expanded.clear();
    }
    return map;
}

// The message of a failed expansion, as "map.mdmap: the data is damaged (CRC mismatch)".
inline std::string ExpansionFailure(const std::string& file, int status)
{
    return file
        + ": not a compound file, and its compressed form cannot be expanded: " + PackStatusText(status);
}
