// CSymbolLibrary: a set of named symbol definitions kept in a circular list, found by name with
// a one-entry cache, and built from a CGM metafile in which every picture is one symbol.
// Symbol library files carry a signature at the start of their metafile description.
#pragma once

#include "graphics/object_list.h"

#include <optional>
#include <string>
#include <string_view>

class CCgmReader;
class CSymbolDefinition;

// The text a symbol library file's METAFILE DESCRIPTION begins with.
extern const std::string_view kSymbolLibrarySignature;

class CSymbolLibrary {
public:
    CSymbolLibrary() = default;
    // Loads the file. result: 0 loaded, -1 out of memory, -2 no such file, -3 the file cannot be
    // opened, -4 anything else (a file without the signature among them). A load that fails
    // keeps the symbols read so far.
    CSymbolLibrary(const std::string& fileName, int* result);
    // Every symbol is unlinked, loses its owner and is released.
    virtual ~CSymbolLibrary();
    CSymbolLibrary(const CSymbolLibrary&) = delete;
    CSymbolLibrary& operator=(const CSymbolLibrary&) = delete;

    const std::optional<std::string>& GetFileName() const { return fileName_; }
    void SetFileName(std::string_view name) { fileName_ = std::string(name); }

    // The symbol of that name ignoring case, or null; the last one found is tried first.
    CSymbolDefinition* Find(std::string_view name);
    // Appends the symbol, becomes its owner and takes a reference on it.
    void Add(CSymbolDefinition* symbol);
    // 1 when the symbol was in the library and is now unlinked and released, else 0.
    int Remove(CSymbolDefinition* symbol);
    int GetCount() const { return int(symbols_.GetCount()); }

    // Builds symbols from the reader's pictures and adds them. With signatureAccepted clear the
    // metafile description must begin with the signature. 0, -4 when the signature was needed
    // and never seen, -9 after a memory failure; a reader error ends the parse keeping its result.
    int ParseMetafile(CCgmReader& reader, bool signatureAccepted);

private:
    friend class CSymbolLibraryIterator;

    std::optional<std::string> fileName_;
    CObjectList symbols_;
    CSymbolDefinition* lastFound_ = nullptr;
};

// Walks a library's symbols in order.
class CSymbolLibraryIterator {
public:
    explicit CSymbolLibraryIterator(const CSymbolLibrary& library);
    // The current symbol, then advances; null after the last.
    CSymbolDefinition* Next();

private:
    const CSymbolLibrary& library_;
    CGraphicObject* next_;
};
