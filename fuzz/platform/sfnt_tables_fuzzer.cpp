// The TrueType table readers on arbitrary bytes: the input is cut into head, hhea, OS/2 and
// hmtx tables (each after a length byte) and read; then all of it is taken as a collection.
#include "platform/draw/sfnt_tables.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::span<const std::uint8_t> rest(data, size);
    std::span<const std::uint8_t> tables[4];
    for (auto& table : tables) {
        if (rest.empty())
            break;
        const size_t length = std::min<size_t>(rest[0] * 2u, rest.size() - 1);
        table = rest.subspan(1, length);
        rest = rest.subspan(1 + length);
    }
    if (const auto m = ReadSfntMetrics(tables[0], tables[1], tables[2])) {
        if (m->unitsPerEm < 16 || m->ascent + m->descent <= 0 || m->externalLeading < 0)
            abort();
    }
    const auto advances = ReadAdvanceWidths(tables[1], tables[3]);
    if (advances.size() * 4 > tables[3].size())
        abort();

    std::vector<std::uint8_t> file(data, data + size);
    const int face = size > 0 ? data[0] % 8 : 0;
    if (MoveCollectionFaceFirst(file, face) && (face == 0 && file != std::vector<std::uint8_t>(data, data + size)))
        abort();
    return 0;
}
