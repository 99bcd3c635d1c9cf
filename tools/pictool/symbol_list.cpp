/*
 * Prints one tab-separated line for each symbol of a file, then a count, and turns the outcome of
 * the parse into an exit status. ListSymbols parses into a library and hands it to ListLibrary
 * before looking at any parse error, so a damaged file still shows what was loaded. The listing
 * goes to the given stream and the complaints to stderr.
 */
#include "tools/pictool/symbol_list.h"

#include "graphics/cgm/cgm_reader.h"
#include "graphics/symbol_definition.h"
#include "graphics/symbol_library.h"

namespace {

void ListLibrary(const CSymbolLibrary& library, std::FILE* out)
{
    CSymbolLibraryIterator it(library);
    while (CSymbolDefinition* symbol = it.Next()) {
        FloatRect box {};
        symbol->GetBoundingBox(box);
        // The name is printed by its length, so it need not end in a null character.
        std::fprintf(out, "%.*s\t%zu children\t(%g,%g)-(%g,%g)\n", int(symbol->GetName().size()),
            symbol->GetName().data(), symbol->Children().GetCount(), box.x0, box.y0, box.x1, box.y1);
    }
    std::fprintf(out, "-- %d symbols\n", library.GetCount());
}

} // namespace

int ListSymbols(const std::string& path, bool requireSignature, std::FILE* out)
{
    int code = 0;
    CCgmReader reader(path, &code);
    if (code != kCgmOk) {
        std::fprintf(stderr, "pictool: %s: %s (%d)\n", path.c_str(), CgmReaderCodeText(code), code);
        return 1;
    }
    CSymbolLibrary library;
    library.SetFileName(path);
    const int parsed = library.ParseMetafile(reader, !requireSignature);
    // With an unknown element as the result and no error in the reader, the data was readable but
    // is not of the expected kind, so no offset is given.
    ListLibrary(library, out);
    // The library keeps what was read before a bad element; the tool still reports the file bad.
    if (parsed == kCgmUnknownElement && reader.Error() == kCgmOk) {
        std::fprintf(stderr, "pictool: %s: not a symbol library\n", path.c_str());
        return 1;
    }
    // Running out of memory is taken from the parser's result; for other failures the reader's own
    // code decides.
    code = parsed == kCgmOutOfMemory ? parsed : reader.Error();
    if (code != kCgmOk) {
        std::fprintf(stderr, "pictool: %s: offset %llu: element %d/%d: %s (%d)\n", path.c_str(),
            static_cast<unsigned long long>(reader.ElementOffset()), reader.ElementClass(),
            reader.ElementId(), CgmReaderCodeText(code), code);
        return 1;
    }
    return 0;
}
