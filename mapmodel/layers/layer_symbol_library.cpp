/*
 * Keeps a symbol library in a compound storage, one CGM metafile per symbol. Loading sorts the
 * storage's elements by counter, parses each stream into this library and stops at the first
 * failure. Saving walks the library and draws each symbol through a CGM writer into a stream
 * numbered from 0, so streams are read back in the order in which they were written. Reader and
 * parser codes go through one mapping, which leaves callers with the library's own results.
 */
#include "mapmodel/layers/layer_symbol_library.h"

#include "graphics/attribute_overrides.h"
#include "graphics/edge_attributes.h"
#include "graphics/fill_attributes.h"
#include "graphics/rectangle_primitive.h"
#include "graphics/symbol_definition.h"
#include "graphics/text_primitive_base.h"
#include "mapmodel/records/stream_cgm_reader.h"
#include "mapmodel/records/stream_cgm_writer.h"
#include "platform/storage/compound_storage.h"

#include <algorithm>
#include <new>

const std::string_view kDefaultLayerSymbolName = "Square";

namespace {

constexpr std::string_view kSymbolStreamPrefix = "Symbol_";
// The unit square of a symbol is spread over 0 to 32767, the largest signed 16-bit value, so a
// coordinate of 0.2 becomes about 6553.
constexpr float kSymbolVdcExtent = 32767.0f;
constexpr int kDefaultSymbolColor = 51;

std::string SymbolStreamName(int counter)
{
    return std::string(kSymbolStreamPrefix) + std::to_string(counter);
}

// Library order: the compound file lists names in its own order, so streams are taken by their
// counters (shorter names first, which for one prefix is numeric order).
bool ComesBefore(const StorageElement& a, const StorageElement& b)
{
    // Symbol_2 has 8 characters and Symbol_10 has 9, so 2 comes first; a plain string comparison
    // would put Symbol_10 before it.
    if (a.name.size() != b.name.size())
        return a.name.size() < b.name.size();
    return a.name < b.name;
}

} // namespace

CLayerSymbolLibrary::CLayerSymbolLibrary()
{
    // The square leaves a margin of 0.2 on each side and is centred on 0.5, 0.5, the point at
    // which SaveToStorage places a symbol.
    auto square = std::make_unique<CRectanglePrimitive>(0.2f, 0.2f, 0.8f, 0.8f);
    square->SetEdgeAttributes(MakeRef<CEdgeAttributes>(0, kDefaultSymbolColor, 1, kWidthLength, 1));
    square->SetFillAttributes(MakeRef<CFillAttributes>(kInteriorSolid, kDefaultSymbolColor, 1, 0, 0, 0));
    auto symbol = std::make_unique<CSymbolDefinition>(kDefaultLayerSymbolName, this);
    symbol->AddChild(std::move(square));
    Add(symbol.release());
}

CLayerSymbolLibrary::CLayerSymbolLibrary(CompoundStorage& storage, int* result)
{
    // The load runs whether or not the caller wants the code; a null result only drops it.
    int code = LoadFromStorage(storage);
    if (result)
        *result = code;
}

int CLayerSymbolLibrary::LoadFromStorage(CompoundStorage& storage)
{
    auto elements = storage.Elements();
    if (!elements)
        return kCannotOpen;
    std::stable_sort(elements.value.begin(), elements.value.end(), ComesBefore);
    for (const StorageElement& element : elements.value) {
        // One element that is not a stream ends the load, but the streams sorted before it have
        // already been parsed into the library.
        if (element.type != ElementType::Stream)
            return kBadContent;
        if (int code = LoadStream(storage, element.name); code != kOk)
            return code;
    }
    return kOk;
}

int CLayerSymbolLibrary::LoadStream(CompoundStorage& storage, const std::string& name)
{
    auto stream = storage.OpenStream(name);
    if (!stream)
        return kCannotOpen;
    try {
        int code = 0;
        CStreamCgmReader reader(std::move(stream.value), &code);
        // A reader that could not be set up must not reach the parser, so its code is mapped and
        // returned first.
        if (code != kCgmOk)
            return MapParseResult(code);
        code = ParseMetafile(reader, true);
        // A picture cut short (the reader failed before END METAFILE) does not parse either.
        if (code == kCgmOk && reader.Error() != kCgmOk)
            code = reader.Error();
        return MapParseResult(code);
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
}

int CLayerSymbolLibrary::SaveToStorage(CompoundStorage& storage)
{
    CSymbolLibraryIterator symbols(*this);
    int counter = 0;
    while (CSymbolDefinition* symbol = symbols.Next()) {
        auto stream = storage.CreateStream(SymbolStreamName(counter++));
        if (!stream)
            return kCannotWrite;
        int code = 0;
        CStreamCgmWriter writer(std::move(stream.value), &code);
        if (code != 0 || writer.GetSinkError() != 0)
            return kCannotWrite;
        writer.SetWorldRect({0, 0, 1, 1}, true);
        writer.SetDeviceRect({0, 0, kSymbolVdcExtent, kSymbolVdcExtent});
        writer.SetOption(kCgmOptionExpandSymbols, true);
        writer.SetOption(kCgmOptionColorTable, false);
        writer.BeginMetafile({}, {});
        // In CGM the font list belongs to the metafile descriptor, so the faces have to be known
        // before the first picture begins.
        if (int fonts = AddSymbolFonts(*symbol, writer); fonts != 0)
            return fonts;
        // The stream name holds only the counter; the symbol's own name is kept as the picture
        // name.
        writer.BeginPicture(symbol->GetName());
        writer.SetLineWidthMode(0);
        writer.SetEdgeWidthMode(0);
        writer.BeginPictureBody();
        auto overrides = MakeRef<CAttributeOverrides>();
        overrides->SetUseOwnAttributes(1);
        writer.DrawSymbol(*symbol, {0.5f, 0.5f}, 1.0f, 1.0f, overrides.get(), true);
        writer.EndPicture();
        writer.EndMetafile();
        // The results of the drawing calls are not looked at one by one, so a failed write shows
        // up here, when the stream is closed.
        if (!writer.CloseStream())
            return kCannotWrite;
    }
    return kOk;
}

int CLayerSymbolLibrary::MapParseResult(int code)
{
    switch (code) {
    case kCgmOk:
        return kOk;
    case kCgmOutOfMemory:
        return kOutOfMemory;
    case kCgmCannotOpen:
        return kCannotOpen;
    case kCgmNoSuchFile:
        return kCannotRead;
    // Codes without a case of their own count as bad content, so a new reader code needs a case
    // here to be told apart.
    default:
        return kBadContent;
    }
}

int CLayerSymbolLibrary::AddSymbolFonts(CSymbolDefinition& symbol, CCgmWriter& writer)
{
    for (const CGraphicObject& child : symbol.Children())
        if (auto* text = dynamic_cast<const CTextPrimitiveBase*>(&child))
            if (const CTextAttributes* attributes = text->GetTextAttributes())
                writer.AddFont(attributes->GetFaceName());
    return 0;
}
