// The symbol library of a picture-symbol layer: named pictures kept in the layer's storage, one
// CGM metafile stream per picture. A new library holds one default picture, a filled square.
#pragma once

#include "graphics/symbol_library.h"

class CCgmWriter;
class CompoundStorage;

// The name of the default picture.
extern const std::string_view kDefaultLayerSymbolName;

class CLayerSymbolLibrary : public CSymbolLibrary {
public:
    // Results of reading and writing.
    enum : int {
        kOk = 0,
        kOutOfMemory = -1,
        kCannotRead = -2,
        kCannotOpen = -3,
        kBadContent = -4,
        kCannotWrite = -5,
    };

    // The default content.
    CLayerSymbolLibrary();
    // Starts empty and reads every stream of the storage; result as above (0, -1 to -4). The
    // symbols read before a failure stay.
    CLayerSymbolLibrary(CompoundStorage& storage, int* result);

    // One stream per symbol, in library order; 0, or -5 (or AddSymbolFonts' result).
    int SaveToStorage(CompoundStorage& storage);

    // A reader's or the symbol parser's code as a library result.
    static int MapParseResult(int code);
    // Adds the face of every text among the symbol's children to the writer's font list; 0.
    static int AddSymbolFonts(CSymbolDefinition& symbol, CCgmWriter& writer);

private:
    int LoadFromStorage(CompoundStorage& storage);
    int LoadStream(CompoundStorage& storage, const std::string& name);
};
