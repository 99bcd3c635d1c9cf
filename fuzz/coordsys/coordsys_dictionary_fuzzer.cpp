// The dictionary readers on arbitrary files: the input is cut into a coordinate-system, an
// ellipsoid and a datum dictionary; the keys found at the front of each are looked up and the
// first system is created and used.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "coordsys/coordinate_system.h"
#include "coordsys/dictionary_file.h"
#include "coordsys/dictionary_lookup.h"
#include "coordsys/dictionary_records.h"
#include "coordsys/map_projection.h"
#include "coordsys/projection_error.h"
#include "coordsys/unit_table.h"

namespace {

std::string g_directory;

void WriteFile(const char* name, std::uint32_t magic, bool withMagic, const uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen((g_directory + name).c_str(), "wb");
    if (!file) {
        std::abort();
    }
    if (withMagic) {
        const unsigned char bytes[4]
            = {static_cast<unsigned char>(magic), static_cast<unsigned char>(magic >> 8),
                static_cast<unsigned char>(magic >> 16), static_cast<unsigned char>(magic >> 24)};
        std::fwrite(bytes, 1, 4, file);
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);
}

// The key text at the front of a piece (as a reader would find its first record's key).
std::string FirstKey(const uint8_t* data, size_t size)
{
    std::string key(reinterpret_cast<const char*>(data), size < 24 ? size : 24);
    return key.substr(0, key.find('\0'));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char pattern[] = "/tmp/coordsys-dictionary-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::abort();
    }
    g_directory = std::string(pattern) + "/";
    std::atexit([] { std::filesystem::remove_all(g_directory); });
    SetProjectionErrorOutput(nullptr);
    LoadErrorFormats();
    LoadUnitNames();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5) {
        return 0;
    }
    const uint8_t flags = data[0];
    size_t first = data[1] | data[2] << 8;
    size_t second = data[3] | data[4] << 8;
    data += 5;
    size -= 5;
    first = first % (size + 1);
    second = second % (size - first + 1);
    const uint8_t* systems = data;
    const uint8_t* ellipsoids = data + first;
    const uint8_t* datums = ellipsoids + second;
    const size_t datumSize = size - first - second;
    WriteFile(kCoordinateSystemDictionaryName, kCoordinateSystemMagic, flags & 1, systems, first);
    WriteFile(kEllipsoidDictionaryName, kEllipsoidMagic, flags & 2, ellipsoids, second);
    WriteFile(kDatumDictionaryName, kDatumMagic, flags & 4, datums, datumSize);
    SetDictionaryDirectory(g_directory.c_str());

    // Without a magic number of our own, the piece's first four bytes are the file's.
    const size_t skip = (flags & 1) ? 0 : (first < 4 ? first : 4);
    const std::string systemKey = FirstKey(systems + skip, first - skip);
    const std::string ellipsoidKey = FirstKey(ellipsoids, second);
    const std::string datumKey = FirstKey(datums, datumSize);
    FindEllipsoid(ellipsoidKey.c_str());
    FindDatum(datumKey.c_str());
    if (const auto cs = CreateCoordinateSystem(systemKey.c_str())) {
        CoordinatePair out {};
        CoordinateSystemForward(*cs, out, {12.5, 47.25});
        CoordinateSystemInverse(*cs, out, out);
    }
    FindCoordinateSystemRecord("EPSG4326");
    return 0;
}
