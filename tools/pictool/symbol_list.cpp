#include "tools/pictool/symbol_list.h"

#include "graphics/cgm_reader.h"
#include "graphics/symbol_definition.h"
#include "graphics/symbol_library.h"

#include <memory>

namespace {

const char* LoadResultText(int result)
{
    switch (result) {
    case 0: return "loaded";
    case -1: return "out of memory";
    case -2: return "no such file";
    case -3: return "the file cannot be opened";
    default: return "not a symbol library";
    }
}

}  // namespace

int ListSymbols(const std::string& path, bool requireSignature, std::FILE* out)
{
    int result = 0;
    std::unique_ptr<CSymbolLibrary> library;
    if (requireSignature) {
        library = std::make_unique<CSymbolLibrary>(path, &result);
    } else {
        library = std::make_unique<CSymbolLibrary>();
        CCgmReader reader(path, &result);
        if (result == kCgmOk)
            result = library->ParseMetafile(reader, true) == kCgmOk ? 0 : -1;
        else
            result = result == kCgmNoSuchFile ? -2 : -3;
    }
    CSymbolLibraryIterator it(*library);
    while (CSymbolDefinition* symbol = it.Next()) {
        FloatRect box{};
        symbol->GetBoundingBox(box);
        std::fprintf(out, "%.*s\t%zu children\t(%g,%g)-(%g,%g)\n", int(symbol->GetName().size()),
                     symbol->GetName().data(), symbol->Children().GetCount(), box.x0, box.y0, box.x1, box.y1);
    }
    std::fprintf(out, "-- %d symbols\n", library->GetCount());
    if (result != 0) {
        std::fprintf(stderr, "pictool: %s: %s (%d)\n", path.c_str(), LoadResultText(result), result);
        return 1;
    }
    return 0;
}
