// The symbol-library parser over arbitrary CGM bytes: the first byte chooses whether the
// signature is required; every symbol built must measure and draw into a device that records
// nothing.
#include "graphics/cgm/cgm_memory_reader.h"
#include "graphics/graphics_device.h"
#include "graphics/symbol_definition.h"
#include "graphics/symbol_library.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    int result = 1;
    CCgmMemoryReader reader({data + 1, size - 1}, &result);
    if (result != kCgmOk)
        return 0;
    CSymbolLibrary library;
    const int code = library.ParseMetafile(reader, (data[0] & 1) != 0);
    if (code != 0 && code != -4 && code != -9)
        std::abort();
    CGraphicsDevice device;
    CSymbolLibraryIterator it(library);
    while (CSymbolDefinition* symbol = it.Next()) {
        FloatRect box {};
        symbol->GetBoundingBox(box);
        if (symbol->HasGeometry() && !(std::isfinite(box.x0) && std::isfinite(box.y1)))
            std::abort();
        symbol->Draw(device, nullptr, true);
        if (library.Find(symbol->GetName()) == nullptr)
            std::abort();
    }
    return 0;
}
