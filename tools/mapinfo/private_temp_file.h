// A new empty temporary file only this user can open, under an unpredictable name, for the
// expanded copy of a map the tools read (a fixed name in a shared folder could be a link another
// user placed there).
#pragma once

#include "tools/mapinfo/removed_on_signal.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string MakePrivateTempFile(const std::string& prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    int fd = mkstemp(pattern.data());
    if (fd < 0)
        return {};
    close(fd);
    RemoveOnSignal(pattern);
    return pattern;
}
