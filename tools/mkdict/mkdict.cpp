// mkdict TABLES OUT: writes the coordinate-system, ellipsoid and datum dictionaries and the
// coordinate-system list file into OUT from ellipsoids.tsv, datums.tsv and systems.tsv in TABLES.
#include <cstdio>
#include <string>
#include <vector>

#include "coordsys/dictionary_writer.h"
#include "coordsys/projection_error.h"
#include "tools/mkdict/dictionary_builder.h"

namespace {

// Encodes all records in memory before writing the file. Nothing ties Record to kind at compile
// time, so the caller must pass the kind that describes that record type, along with its magic.
template <class Record>
bool WriteDictionary(
    const std::string& path, std::uint32_t magic, const RecordKind& kind, const std::vector<Record>& records)
{
    std::vector<StoredRecord> stored;
    stored.reserve(records.size());
    for (const Record& record : records) {
        stored.push_back(EncodeDictionaryRecord(&record, kind));
    }
    if (!WriteFileAtomically(path, BuildDictionaryFile(magic, kind, std::move(stored)))) {
        std::fprintf(stderr, "mkdict: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

// Exits with 2 for a wrong command line, 1 when reading, checking or writing fails, and 0 once all
// four files are written.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkdict TABLES-DIRECTORY OUTPUT-DIRECTORY\n");
        return 2;
    }
    LoadErrorFormats();
    const std::string tables = std::string(argv[1]) + "/";
    const std::string out = std::string(argv[2]) + "/";
    std::string error;
    const auto ellipsoids = SourceTable::Read(tables + "ellipsoids.tsv", error);
    // Each table is read only if the one before it was, so error keeps the first failure and a
    // value in systems proves that all three tables are there. That is why the single test below
    // is enough before all three are dereferenced.
    const auto datums = ellipsoids ? SourceTable::Read(tables + "datums.tsv", error) : std::nullopt;
    const auto systems = datums ? SourceTable::Read(tables + "systems.tsv", error) : std::nullopt;
    if (!systems) {
        std::fprintf(stderr, "mkdict: %s\n", error.c_str());
        return 1;
    }
    BuiltDictionaries built;
    std::vector<std::string> errors;
    // All problems are printed and the tool ends before the first write, so faulty tables leave
    // the output directory untouched.
    if (!BuildDictionaries(*ellipsoids, *datums, *systems, built, errors)) {
        for (const std::string& e : errors) {
            std::fprintf(stderr, "mkdict: %s\n", e.c_str());
        }
        return 1;
    }
    const std::vector<unsigned char> list(built.listFile.begin(), built.listFile.end());
    // The chain stops at the first write that fails. Files written before it stay, so the
    // directory may then hold a mix of new and old ones; the list comes last and is not written
    // unless all three dictionaries were.
    const bool ok = WriteDictionary(out + kEllipsoidDictionaryName, kEllipsoidMagic, kEllipsoidRecordKind,
                        built.ellipsoids)
        && WriteDictionary(out + kDatumDictionaryName, kDatumMagic, kDatumRecordKind, built.datums)
        && WriteDictionary(out + kCoordinateSystemDictionaryName, kCoordinateSystemMagic,
            kCoordinateSystemRecordKind, built.systems)
        && WriteFileAtomically(out + kCoordinateSystemListName, list);
    FreeErrorFormats();
    if (!ok) {
        return 1;
    }
    std::printf("mkdict: %zu coordinate systems, %zu datums, %zu ellipsoids\n", built.systems.size(),
        built.datums.size(), built.ellipsoids.size());
    return 0;
}
