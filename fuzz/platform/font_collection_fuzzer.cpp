// Moving a collection's face to the front on arbitrary bytes: it only ever swaps two offsets
// of the header, and moving face 0 changes nothing.
#include "platform/draw/font_collection.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::uint8_t> original(data, data + size);
    std::vector<std::uint8_t> file = original;
    const int face = size > 0 ? data[size - 1] % 8 : 0;
    const bool moved = MoveCollectionFaceFirst(file, face);
    size_t changed = 0;
    for (size_t i = 0; i < size; ++i)
        changed += file[i] != original[i];
    if ((!moved || face == 0) && changed != 0)
        abort();
    if (changed > 8)
        abort();
    return 0;
}
