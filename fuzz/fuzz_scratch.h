// A private scratch folder for fuzz targets that need real files: made once per process by
// mkdtemp under TMPDIR, removed again when the process exits.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string MakeFuzzScratchFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/mapdesk-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data()))
        std::abort();
    return pattern;
}

void RemoveFuzzScratchFolder();

inline const std::string& FuzzScratchFolder()
{
    static const std::string folder = MakeFuzzScratchFolder();
    // Registered after the folder's name exists, so it runs before that name goes.
    static const bool removedAtExit = std::atexit(RemoveFuzzScratchFolder) == 0;
    (void)removedAtExit;
    return folder;
}

inline void RemoveFuzzScratchFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(FuzzScratchFolder(), ignored);
}

inline std::string FuzzWriteFile(const std::string& name, const std::uint8_t* data, std::size_t size)
{
    const std::string path = FuzzScratchFolder() + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || (size > 0 && std::fwrite(data, 1, size, file) != size) || std::fclose(file) != 0)
        std::abort();
    return path;
}
