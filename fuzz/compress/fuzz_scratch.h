// A private scratch folder for fuzz targets that need real files, made once per process.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

inline const std::string& FuzzScratchFolder()
{
    static const std::string folder = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/mapdesk-fuzz-XXXXXX";
        // mkdtemp writes the chosen name over the six X characters in place, so the pattern must
        // be a writable string.
        if (!mkdtemp(pattern.data()))
            std::abort();
        return pattern;
    }();
    return folder;
}

inline std::string FuzzWriteFile(const std::string& name, const std::uint8_t* data, std::size_t size)
{
    const std::string path = FuzzScratchFolder() + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // A buffered write can fail as late as fclose, so its result counts too; with size 0 the write
    // is skipped and the file stays empty.
    if (!file || (size > 0 && std::fwrite(data, 1, size, file) != size) || std::fclose(file) != 0)
        std::abort();
    return path;
}
