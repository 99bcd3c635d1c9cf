/*
 * Checks that a layer's symbol library writes each symbol to a stream of its own and reads the
 * streams back in order, and that the CGM stream reader and writer beneath it report errors
 * properly. The fixture saves into an in-memory file and loads from it; a result of 0 means
 * success, and the constructor hands its result out through a pointer. Failure tests plant bad
 * elements or switch on a fault of the file just before the step that should fail.
 */
#include "graphics/rectangle_primitive.h"
#include "graphics/symbol_definition.h"
#include "graphics/text_string_primitive.h"
#include "mapmodel/layers/layer_symbol_library.h"
#include "mapmodel/records/stream_cgm_reader.h"
#include "mapmodel/records/stream_cgm_writer.h"
#include "platform/storage/memory_storage.h"
#include "tests/graphics/gdi_device_test_support.h"

#include <gtest/gtest.h>

namespace {

class LayerSymbolLibrary : public gditest::GraphicsLibraryTest {
protected:
    // Writes the library into storage "Symbols" of the file.
    int Save(CLayerSymbolLibrary& library)
    {
        auto root = file.Create();
        auto storage = root->CreateStorage("Symbols");
        const int result = library.SaveToStorage(*storage.value);
        EXPECT_TRUE(storage.value->Close());
        EXPECT_TRUE(root->Close());
        return result;
    }
    // The library object is returned even when loading failed, so callers have to look at result.
    std::unique_ptr<CLayerSymbolLibrary> Load(int& result)
    {
        auto root = file.Open();
        auto storage = root->OpenStorage("Symbols");
        return std::make_unique<CLayerSymbolLibrary>(*storage.value, &result);
    }
    // Adds a square symbol centred on 0.5, where size is half its side: 0.1 gives 0.4 to 0.6. The
    // library takes over the released symbol, and the returned pointer is only borrowed from it.
    static CSymbolDefinition* NewSymbol(CLayerSymbolLibrary& library, std::string_view name, float size)
    {
        auto symbol = std::make_unique<CSymbolDefinition>(name, &library);
        symbol->AddChild(
            std::make_unique<CRectanglePrimitive>(0.5f - size, 0.5f - size, 0.5f + size, 0.5f + size));
        CSymbolDefinition* raw = symbol.release();
        library.Add(raw);
        return raw;
    }

    MemoryCompoundFile file;
};

TEST_F(LayerSymbolLibrary, ANewLibraryHoldsTheDefaultSquare)
{
    CLayerSymbolLibrary library;
    ASSERT_EQ(library.GetCount(), 1);
    // The symbol's name is "Square", so this also shows that Find ignores case.
    CSymbolDefinition* square = library.Find("SQUARE");
    ASSERT_NE(square, nullptr);
    FloatRect box {};
    square->GetBoundingBox(box);
    EXPECT_EQ(box, (FloatRect {0.2f, 0.2f, 0.8f, 0.8f}));
}

TEST_F(LayerSymbolLibrary, SymbolsAreWrittenOneStreamEachAndReadBack)
{
    CLayerSymbolLibrary library;
    NewSymbol(library, "Cross", 0.1f);
    NewSymbol(library, "Zürich tower", 0.3f);
    ASSERT_EQ(Save(library), 0);
    auto root = file.Open();
    auto storage = root->OpenStorage("Symbols");
    // Three streams: the default square that a new library starts with, and the two symbols added
    // here.
    EXPECT_EQ(storage.value->Elements().value.size(), 3u);

    int result = -1;
    std::unique_ptr<CLayerSymbolLibrary> read = Load(result);
    EXPECT_EQ(result, 0);
    std::vector<std::string> names;
    CSymbolLibraryIterator it(*read);
    while (CSymbolDefinition* s = it.Next())
        names.push_back(std::string(s->GetName()));
    // The default square appears once, so loading does not add another beside the stored one.
    // Order and the non-ASCII name are kept as well.
    EXPECT_EQ(names, (std::vector<std::string> {"Square", "Cross", "Zürich tower"}));
    FloatRect box {};
    read->Find("Zürich tower")->GetBoundingBox(box);
    // Size 0.3 gives 0.5 - 0.3 = 0.2 and 0.5 + 0.3 = 0.8. The tolerance allows for rounding in the
    // encoded coordinates.
    EXPECT_NEAR(box.x0, 0.2f, 1e-4);
    EXPECT_NEAR(box.x1, 0.8f, 1e-4);
}

TEST_F(LayerSymbolLibrary, AnEmptyLibraryWritesNoStream)
{
    CLayerSymbolLibrary library;
    // A new library is never empty, so the default square has to go first.
    library.Remove(library.Find("Square"));
    EXPECT_EQ(Save(library), 0);
    EXPECT_TRUE(file.Open()->OpenStorage("Symbols").value->Elements().value.empty());
}

TEST_F(LayerSymbolLibrary, EveryTextFaceGoesIntoTheFontList)
{
    CLayerSymbolLibrary library;
    CSymbolDefinition* symbol = NewSymbol(library, "Labelled", 0.2f);
    for (const char* face : {"DejaVu Sans", "Liberation Serif"}) {
        auto text = std::make_unique<CTextStringPrimitive>("A", FloatPoint {0.5f, 0.5f});
        text->SetTextAttributes(MakeRef<CTextAttributes>(face, 400, 0, 0.2f, 1.0f, 0.0f, 1, 0, 0, 0, 0));
        symbol->AddChild(std::move(text));
    }
    int code = 0;
    // The writer gets no stream because only its font list is used; AddSymbolFonts collects faces
    // and writes nothing here.
    CStreamCgmWriter writer(nullptr, &code);
    EXPECT_EQ(CLayerSymbolLibrary::AddSymbolFonts(*symbol, writer), 0);
    ASSERT_EQ(writer.GetFontList().GetCount(), 2);
    EXPECT_EQ(writer.GetFontList().GetAt(1).name, "Liberation Serif");
}

TEST_F(LayerSymbolLibrary, DamagedStoragesGiveTheirResults)
{
    file.PutStorage("Symbols/not a stream");
    int result = 0;
    Load(result);
    EXPECT_EQ(result, CLayerSymbolLibrary::kBadContent);

    MemoryCompoundFile junk;
    // The bytes start like a metafile but break off inside the next element, so the parse fails
    // and not the opening of the stream.
    junk.PutStream("Symbols/Symbol_0", {0x00, 0x22, 1, 2, 3});
    auto storage = junk.Open()->OpenStorage("Symbols");
    CLayerSymbolLibrary fromJunk(*storage.value, &result);
    EXPECT_EQ(result, CLayerSymbolLibrary::kBadContent);

    // A storage that cannot be listed gives kCannotOpen, unlike one that lists well but holds bad
    // content.
    junk.Faults().failEnumeration = true;
    CLayerSymbolLibrary unlisted(*junk.Open()->OpenStorage("Symbols").value, &result);
    EXPECT_EQ(result, CLayerSymbolLibrary::kCannotOpen);
    // The reader's codes do not map in numeric order: -7 becomes -2 while -8 becomes -3, so no
    // simple offset would do.
    EXPECT_EQ(CLayerSymbolLibrary::MapParseResult(-9), -1);
    EXPECT_EQ(CLayerSymbolLibrary::MapParseResult(-7), -2);
    EXPECT_EQ(CLayerSymbolLibrary::MapParseResult(-8), -3);
    EXPECT_EQ(CLayerSymbolLibrary::MapParseResult(-6), -4);
}

TEST_F(LayerSymbolLibrary, AFailedWriteFailsTheSave)
{
    CLayerSymbolLibrary library;
    auto root = file.Create();
    auto storage = root->CreateStorage("Symbols");
    file.Faults().writesBeforeFailure = 0;
    EXPECT_EQ(library.SaveToStorage(*storage.value), CLayerSymbolLibrary::kCannotWrite);
}

TEST(StreamCgmWriter, AfterAFailedWriteEverythingFails)
{
    MemoryCompoundFile file;
    auto root = file.Create();
    // One write may succeed. The constructor must not use it up, or the first WriteBytes below
    // would fail.
    file.Faults().writesBeforeFailure = 1;
    int code = 0;
    CStreamCgmWriter writer(root->CreateStream("Picture").value, &code);
    ASSERT_EQ(code, 0);
    const uint8_t bytes[4] = {1, 2, 3, 4};
    EXPECT_TRUE(writer.WriteBytes(bytes, 4));
    uint64_t position = 0;
    EXPECT_TRUE(writer.Tell(&position));
    EXPECT_EQ(position, 4u);
    EXPECT_FALSE(writer.WriteBytes(bytes, 4));
    EXPECT_EQ(writer.GetSinkError(), CStreamCgmWriter::kSinkFailed);
    // The error sticks: after the failed write even a shorter write, Tell and Seek are refused, so
    // a caller may check once at the end.
    EXPECT_FALSE(writer.WriteBytes(bytes, 1));
    EXPECT_FALSE(writer.Tell(&position));
    EXPECT_FALSE(writer.Seek(0));
}

TEST(StreamCgmReader, ReadsAndSeeksInItsStream)
{
    MemoryCompoundFile file;
    // BEGIN METAFILE "m", END METAFILE.
    file.PutStream("Picture", {0x00, 0x22, 0x01, 'm', 0x00, 0x40});
    int code = -1;
    CStreamCgmReader reader(file.Open()->OpenStream("Picture").value, &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(reader.ReadElement(), 0);
    EXPECT_EQ(reader.ElementId(), 1);
    EXPECT_EQ(reader.ReadElement(), 0);
    EXPECT_EQ(reader.ElementId(), 2);
    EXPECT_EQ(reader.Seek(4), 0);
    EXPECT_EQ(reader.ReadElement(), 0);
    EXPECT_EQ(reader.ElementId(), 2);
    EXPECT_NE(reader.ReadElement(), 0); // the stream ends
}

} // namespace
