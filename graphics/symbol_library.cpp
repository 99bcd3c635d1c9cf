/*
 * Keeps symbols in a list whose links each stand for one counted reference, so a symbol can
 * outlive its library while placements still use it. Loading runs a reader over the file and turns
 * its code into a small result number. Taking a symbol out must release the list's owning pointer
 * first, then clear the owner, then drop the reference, because the last step may delete the
 * symbol.
 */
#include "graphics/symbol_library.h"

#include "graphics/cgm/cgm_name_list.h"
#include "graphics/cgm/cgm_reader.h"
#include "graphics/symbol_definition.h"

const std::string_view kSymbolLibrarySignature = "MapDesk symbol library";

namespace {

int LoadResultOfReaderCode(int code)
{
    switch (code) {
    case kCgmOk:
        return 0;
    case kCgmOutOfMemory:
        return -1;
    case kCgmNoSuchFile:
        return -2;
    case kCgmCannotOpen:
        return -3;
    default:
        return -4;
    }
}

CSymbolDefinition* AsSymbol(CGraphicObject* object)
{
    return static_cast<CSymbolDefinition*>(object);
}

} // namespace

CSymbolLibrary::CSymbolLibrary(const std::string& fileName, int* result)
    : fileName_(fileName)
{
    int code = kCgmOk;
    {
        CCgmReader reader(fileName, &code);
        // A file that could not be opened is not parsed, and the opening error stays in code.
        if (code == kCgmOk)
            code = ParseMetafile(reader, false);
    }
    if (result)
        *result = LoadResultOfReaderCode(code);
}

CSymbolLibrary::~CSymbolLibrary()
{
    while (CGraphicObject* first = symbols_.First()) {
        CSymbolDefinition* symbol = AsSymbol(symbols_.Remove(first).release());
        symbol->SetOwner(nullptr);
        symbol->Release();
    }
}

CSymbolDefinition* CSymbolLibrary::Find(std::string_view name)
{
    if (lastFound_ && CgmNamesEqual(lastFound_->GetName(), name))
        return lastFound_;
    for (CGraphicObject& object : symbols_) {
        CSymbolDefinition* symbol = AsSymbol(&object);
        if (CgmNamesEqual(symbol->GetName(), name))
            return lastFound_ = symbol;
    }
    return nullptr;
}

void CSymbolLibrary::Add(CSymbolDefinition* symbol)
{
    if (!symbol)
        return;
    // Names are not checked for duplicates: an uncached Find gives the first match in list order.
    symbols_.Append(std::unique_ptr<CGraphicObject>(symbol)); // the list's link stands for our reference
    symbol->SetOwner(this);
    symbol->AddRef();
}

int CSymbolLibrary::Remove(CSymbolDefinition* symbol)
{
    std::unique_ptr<CGraphicObject> unlinked = symbols_.Remove(symbol);
    if (!unlinked)
        return 0;
    // Letting go of the pointer leaves deletion to the count; otherwise the symbol would be
    // destroyed even with placements still holding it.
    unlinked.release();
    if (lastFound_ == symbol)
        lastFound_ = nullptr;
    symbol->SetOwner(nullptr);
    symbol->Release();
    return 1;
}

CSymbolLibraryIterator::CSymbolLibraryIterator(const CSymbolLibrary& library)
    : library_(library)
    , next_(library.symbols_.First())
{
}

CSymbolDefinition* CSymbolLibraryIterator::Next()
{
    CGraphicObject* current = next_;
    // The successor is read before the current symbol is handed out, so the caller may remove that
    // symbol, but not the one after it.
    if (current)
        next_ = library_.symbols_.Next(current);
    return AsSymbol(current);
}
