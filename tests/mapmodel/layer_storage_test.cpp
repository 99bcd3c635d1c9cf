/*
 * Checks that a map layer written into a compound storage reads back with the same class,
 * settings, data link, classifications, symbol library and picture. The first fixture fills a
 * layer with chosen values, writes it to an in-memory file or a file on disk and reads it back
 * through CMapLayer::ReadFromStorage. The second adds layers whose picture is kept in the map;
 * there map.reply is the data server's answer, and setting it to 404 after the first fetch shows
 * that later bytes come from the stored stream or the loaded features. Failure tests damage a
 * written file or switch on a fault of the in-memory file and compare the exception's code.
 */
#include "graphics/cgm/cgm_memory_reader.h"
#include "graphics/recording_device.h"
#include "mapmodel/area_classification.h"
#include "mapmodel/layers/area_layer.h"
#include "mapmodel/layers/layer_factory.h"
#include "mapmodel/layers/layer_symbol_library.h"
#include "mapmodel/layers/line_layer.h"
#include "mapmodel/layers/text_layer.h"
#include "mapmodel/line_classification.h"
#include "mapmodel/map_data.h"
#include "mapmodel/map_feature.h"
#include "mapmodel/picture_symbol_classification.h"
#include "mapmodel/records/record_buffer.h"
#include "mapmodel/records/record_versions.h"
#include "mapmodel/scramble_text.h"
#include "mapmodel/storage_exception.h"
#include "mapmodel/symbol_classification.h"
#include "platform/storage/compound_file.h"
#include "platform/storage/memory_storage.h"
#include "tests/main/test_support.h"
#include "tests/mapmodel/fake_services.h"
#include "tests/mapmodel/layer_test_support.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace layertest;

namespace {

// Classification ranges, kinds, names, items and label-style flags as one comparable text.
std::string Describe(const CClassificationList& list)
{
    std::string out;
    for (int i = 0; i < list.GetCount(); ++i) {
        const CClassification& c = *list.GetAt(i);
        double minimum = 0, maximum = 0;
        c.GetScaleRange(minimum, maximum);
        // std::to_string prints a double with six decimals, so 5000 becomes "5000.000000" and
        // smaller differences between two ranges do not show in the text.
        out += std::to_string(minimum) + "-" + std::to_string(maximum) + " kind "
            + std::to_string(c.GetKind()) + " " + c.GetDataSourceName() + "/" + c.GetTableName() + "/"
            + c.GetValueColumnName() + " labels " + std::to_string(c.IsLabelingOn()) + ":";
        // Items are listed in index order, so a changed order makes the texts differ just as a
        // changed value does.
        for (int j = 0; j < c.GetItemCount(); ++j)
            out += " [" + c.GetItem(j)->GetLowValue() + "," + c.GetItem(j)->GetHighValue() + ","
                + c.GetItem(j)->GetLabel() + "]";
        out += "\n";
    }
    return out;
}

// Builds a classification of the concrete class with item ranges of ten values each: item 1 runs
// from "10" to "19". The fixed source, table and column names give each text field something to
// lose in a round trip.
template <class Classification>
std::unique_ptr<CClassification> MakeClassification(double minimum, double maximum, int kind, int items)
{
    auto c = std::make_unique<Classification>();
    c->SetScaleRange(minimum, maximum);
    c->SetKind(kind);
    c->SetDataSourceName("parcels");
    c->SetTableName("owners");
    c->SetValueColumnName("use");
    for (int i = 0; i < items; ++i) {
        auto item = c->CreateItem();
        item->SetLowValue(std::to_string(i * 10));
        item->SetHighValue(std::to_string(i * 10 + 9));
        // This is a plain if, not if constexpr, so the SetLabel call has to compile for
        // CSymbolClassification too, although it never runs there.
        if (!std::is_same_v<Classification, CSymbolClassification>) // font symbols store no label
            item->SetLabel("class " + std::to_string(i));
        c->InsertItemAt(i, std::move(item));
    }
    // Labeling is turned on just for classes that have a label style, so the flag differs between
    // the kinds under test.
    if (c->HasLabelStyle())
        c->SetLabelingOn(1);
    return c;
}

// Picks the classification class that belongs to the layer kind. The kind numbers and item counts
// vary, for example three items for areas and two for lines, so that a mix-up between the kinds
// shows in Describe.
std::unique_ptr<CClassification> ClassificationFor(int kind, double minimum, double maximum)
{
    switch (kind) {
    case kAreaLayerKind:
        return MakeClassification<CAreaClassification>(minimum, maximum, 1, 3);
    case kLineLayerKind:
        return MakeClassification<CLineClassification>(minimum, maximum, 0, 2);
    case kPictureSymbolLayerKind:
        return MakeClassification<CPictureSymbolClassification>(minimum, maximum, 2, 2);
    case kFontSymbolLayerKind:
        return MakeClassification<CSymbolClassification>(minimum, maximum, 2, 2);
    default:
        return MakeClassification<CClassification>(minimum, maximum, 0, 0); // no items stored
    }
}

// Holds the map, the in-memory file and the scratch directory that a test shares between its
// writes and reads. Layers made here keep a pointer to map; as locals of the test body they are
// gone before the fixture is.
class LayerStorage : public ::testing::Test {
protected:
    void SetUp() override { map.view = &view; }

    // Makes a layer of the kind and gives it recognisable settings, a data link and two
    // classifications. Settings and link are fetched, changed and set again, so fields not named
    // here keep what the factory gave them, the layer kind among them.
    std::unique_ptr<CMapLayer> NewLayer(int kind, std::string_view name)
    {
        std::unique_ptr<CMapLayer> layer = CreateLayerOfKind(&map, kind, 42.5);
        LayerSettings settings = layer->GetSettings();
        settings.name = std::string(name);
        settings.storedPassword = "pa55word";
        settings.selectionMode = 1;
        settings.option = 1;
        layer->ApplyDisplaySettings(settings);
        LayerDataLink link = layer->GetDataLink();
        link.dataSourceName = "gis";
        link.tableName = "roads";
        link.keyColumn = "id";
        link.conditionText = "type = 'a'";
        link.serverName = "server one";
        link.keyColumnType = 4;
        layer->SetDataLink(link);
        CClassificationList list;
        // The two ranges meet at 5000 without overlapping, so their order is fixed. They end up in
        // two storages, ClassificationStorage0 and ClassificationStorage1.
        list.InsertSorted(ClassificationFor(kind, 0, 5000));
        list.InsertSorted(ClassificationFor(kind, 5000, 1e6));
        layer->SetClassifications(list);
        return layer;
    }

    // Writes the layer into a storage of a new in-memory file.
    void Write(CMapLayer& layer, bool withPicture)
    {
        auto root = file.Create();
        auto storage = root->CreateStorage("Layer");
        // A failed ASSERT leaves only Write, not the calling test, which goes on with whatever the
        // file then holds.
        ASSERT_TRUE(storage.ok());
        layer.WriteToStorage(*storage.value, withPicture);
        // The layer's storage is closed before the root that contains it, and both results are
        // checked because a close can fail after the writes went well.
        ASSERT_TRUE(storage.value->Close());
        ASSERT_TRUE(root->Close());
    }

    std::unique_ptr<CMapLayer> Read()
    {
        auto root = file.Open();
        auto storage = root->OpenStorage("Layer");
        // An ASSERT cannot be used here, since it returns without a value and this function has to
        // return a layer.
        EXPECT_TRUE(storage.ok());
        return CMapLayer::ReadFromStorage(&map, *storage.value);
    }

    // Gives the code of the CStorageException that a read throws, or 0 when the read succeeds, so
    // a test that expects a failure also fails when none comes. Exceptions of other types pass
    // through to the test.
    int ReadCode()
    {
        try {
            Read();
        } catch (const CStorageException& e) {
            return e.GetCode();
        }
        return 0;
    }

    // Writes a map file on disk holding the layer in storage "Layer0" and points the layer at it.
    std::filesystem::path WriteMapFile(CMapLayer& layer, const std::string& name)
    {
        const std::filesystem::path path = scratch / name;
        auto root = CreateCompoundFile(path);
        EXPECT_TRUE(root.ok());
        auto storage = root.value->CreateStorage("Layer0");
        layer.WriteToStorage(*storage.value, true);
        EXPECT_TRUE(storage.value->Close());
        EXPECT_TRUE(root.value->Close());
        // The names are set only after the write. Until then the layer still points at the file of
        // its previous save, which is where an unchanged stored picture is copied from.
        layer.SetStorageNames(path.string(), "Layer0");
        return path;
    }

    // Returns the raw bytes of the layer's picture stream, or an empty vector when the stream is
    // missing or cannot be read. Callers that expect no picture rely on that empty result.
    static std::vector<std::uint8_t> PictureBytes(const std::filesystem::path& path)
    {
        auto root = OpenCompoundFile(path);
        auto storage = root.value->OpenStorage("Layer0");
        auto stream = storage.value->OpenStream("LayerPicture");
        if (!stream)
            return {};
        return ReadWholeStream(*stream.value).value_or(std::vector<std::uint8_t> {});
    }

    fakes::FakeHost host;
    // Declared before map, which points to it, so that it is destroyed after map.
    fakes::FakeMapView view;
    FakeLayerMap map;
    MemoryCompoundFile file;
    testsupport::ScratchDir scratch;
};

TEST_F(LayerStorage, ALayerOfEveryKindReadsBackEqual)
{
    for (int kind : {1, 2, 3, 4, 10, 7}) {
        SCOPED_TRACE(kind);
        std::unique_ptr<CMapLayer> layer = NewLayer(kind, "Roads " + std::to_string(kind));
        // The picture flag has to be true here: with false the stored password is left out and the
        // settings compared below would differ.
        Write(*layer, true);
        std::unique_ptr<CMapLayer> read = Read();
        const CMapLayer& readLayer = *read;
        const CMapLayer& original = *layer;
        // On a reference to a polymorphic class typeid gives the dynamic type, so this checks that
        // the read picked the same derived class and not just some CMapLayer.
        EXPECT_EQ(typeid(readLayer), typeid(original));
        EXPECT_EQ(read->GetSettings(), layer->GetSettings());
        EXPECT_EQ(read->GetDataLink(), layer->GetDataLink());
        EXPECT_EQ(Describe(read->GetClassifications()), Describe(layer->GetClassifications()));
        EXPECT_EQ(read->GetName(), layer->GetName());
        // The expected value is the name on purpose: a layer that was read takes its name as its
        // description.
        EXPECT_EQ(read->GetDescription(), layer->GetName());
        // 42.5 has an exact binary form, so storing it as a real number cannot round it.
        EXPECT_FLOAT_EQ(read->GetDrawOrder(), 42.5f);
        EXPECT_EQ(read->GetMap(), &map);
        // Reading a layer restores its description but not its features; those come with the first
        // drawing.
        EXPECT_EQ(read->GetLoadedFlag(), 0);
        // Of these fresh layers only the picture symbol kind has a symbol library. For the others
        // the pointer must stay null.
        EXPECT_EQ(read->GetSymbolLibrary() != nullptr, kind == kPictureSymbolLayerKind);
    }
}

TEST_F(LayerStorage, StoredPasswordsAreScrambledInMapFilesAndLeftOutOfLayerFiles)
{
    std::unique_ptr<CMapLayer> layer = NewLayer(kAreaLayerKind, "Parcels");
    Write(*layer, true);
    // The raw stream is searched as text, because a read would already have turned the password
    // back into plain form.
    const auto bytes = *file.StreamBytes("Layer/LayerSettings");
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.find("pa55word"), std::string::npos);
    // The scrambled form is made from the password together with the settings version, so the
    // expected text has to use the version that the writer uses.
    EXPECT_NE(text.find(ScrambleToHex("pa55word", g_layerSettingsVersion)), std::string::npos);
    EXPECT_EQ(Read()->GetSettings().storedPassword, "pa55word");

    Write(*layer, false);
    EXPECT_EQ(Read()->GetSettings().storedPassword, "");
}

TEST_F(LayerStorage, OlderSettingsKeepTheirPasswordAsStoredAndNewerOnesAreRefused)
{
    std::unique_ptr<CMapLayer> layer = NewLayer(kLineLayerKind, "Lines");
    Write(*layer, true);
    // Builds a settings record by hand and puts it in place of the written one, leaving the
    // layer's other streams as they are. The order and width of the fields must match what the
    // reader expects, because the record carries no field names.
    auto settingsWith = [&](std::string_view version, std::string_view password) {
        CRecordBuffer b(256);
        b.WriteStoredString(version);
        b.WriteString("Lines");
        b.WriteByte(0);
        b.WriteStoredString(password);
        for (int flag : {0, 1})
            b.WriteByte(flag);
        b.WriteInt(0, 16);
        for (int flag : {1, 0, 0})
            b.WriteByte(flag);
        b.WriteReal(3.0, 64);
        b.WriteByte(0);
        b.WriteInt(0, 32);
        auto w = b.Written();
        file.PutStream("Layer/LayerSettings", {w.begin(), w.end()});
    };
    // A version below 2.1.0 marks a password stored in plain form, so the reader must hand it on
    // without unscrambling it.
    settingsWith("2.0.9", "plain text");
    EXPECT_EQ(Read()->GetSettings().storedPassword, "plain text");
    // One step above 2.1.0 is enough to be refused. The password is empty, so it cannot be the
    // cause of the failure.
    settingsWith("2.1.1", "");
    EXPECT_EQ(ReadCode(), CStorageException::kNewerVersion);
    // At 2.1.0 the password is taken as scrambled hexadecimal, and text that cannot be decoded
    // fails the whole read instead of giving an empty password.
    settingsWith("2.1.0", "zz"); // not hexadecimal
    EXPECT_EQ(ReadCode(), CStorageException::kReadFailed);
}

TEST_F(LayerStorage, WithoutDataLinkALayerIsATextLayerAndUnknownElementsAreIgnored)
{
    std::unique_ptr<CMapLayer> layer = NewLayer(kAreaLayerKind, "Areas");
    Write(*layer, false);
    // Neither name belongs to a layer. The read has to pass over both the stream and the storage
    // and still build the area layer.
    file.PutStream("Layer/Unrelated", {1, 2, 3});
    file.PutStorage("Layer/Other storage");
    std::unique_ptr<CMapLayer> read = Read();
    EXPECT_NE(dynamic_cast<CAreaLayer*>(read.get()), nullptr);

    // This file gets the settings stream alone. With no LayerDataLink there is no stored kind to
    // go by, so the reader falls back to the text kind with an empty link.
    MemoryCompoundFile bare;
    bare.PutStream("Layer/LayerSettings", *file.StreamBytes("Layer/LayerSettings"));
    auto storage = bare.Open()->OpenStorage("Layer");
    std::unique_ptr<CMapLayer> text = CMapLayer::ReadFromStorage(&map, *storage.value);
    EXPECT_EQ(text->GetDataLink().layerKind, kTextLayerKind);
    EXPECT_EQ(text->GetDataLink().tableName, "");
    EXPECT_NE(dynamic_cast<CTextLayer*>(text.get()), nullptr);
}

TEST_F(LayerStorage, ClassificationsAreSortedByTheirScaleRanges)
{
    std::unique_ptr<CMapLayer> layer = NewLayer(kAreaLayerKind, "Areas");
    Write(*layer, false);
    // Swap the two stored classifications' storages by writing them under each other's number.
    MemoryCompoundFile swapped;
    // Settings and data link are copied unchanged, so the numbering of the classification storages
    // is the only difference between the two files.
    for (const std::string stream : {"LayerSettings", "LayerDataLink"})
        swapped.PutStream("Layer/" + stream, *file.StreamBytes("Layer/" + stream));
    auto root = file.Open();
    auto layerStorage = root->OpenStorage("Layer");
    for (int i : {0, 1}) {
        auto from = layerStorage.value->OpenStorage("ClassificationStorage" + std::to_string(i));
        for (const StorageElement& e : from.value->Elements().value) {
            auto s = from.value->OpenStream(e.name);
            // 1 - i exchanges the numbers: storage 0 goes to 1 and 1 goes to 0. The range from
            // 5000 upwards is therefore met first, and keeping the stored order would give a list
            // in the wrong order.
            swapped.PutStream("Layer/ClassificationStorage" + std::to_string(1 - i) + "/" + e.name,
                *ReadWholeStream(*s.value));
        }
    }
    auto storage = swapped.Open()->OpenStorage("Layer");
    std::unique_ptr<CMapLayer> read = CMapLayer::ReadFromStorage(&map, *storage.value);
    // Describe follows the list's order, so equal texts prove the sorting as well as the contents.
    EXPECT_EQ(Describe(read->GetClassifications()), Describe(layer->GetClassifications()));
}

TEST_F(LayerStorage, SixteenBitFieldsReadBackWithoutSign)
{
    std::unique_ptr<CMapLayer> layer = NewLayer(kAreaLayerKind, "Wide");
    LayerSettings settings = layer->GetSettings();
    // Each value here has its top bit set. Read as a signed 16-bit number, 0xFFFF would come back
    // as -1, 0x8000 as -32768 and 0x8001 as -32767.
    settings.selectionMode = 0xFFFF;
    layer->ApplyDisplaySettings(settings);
    LayerDataLink link = layer->GetDataLink();
    // The object stays an area layer while it is written, but the stored kind now matches no layer
    // class, so the read produces a plain CMapLayer.
    link.layerKind = 0xFFFF;
    link.linkType = 0x8000;
    link.keyColumnType = 0x8001;
    layer->SetDataLink(link);
    Write(*layer, false);
    std::unique_ptr<CMapLayer> read = Read();
    const CMapLayer& readLayer = *read;
    EXPECT_EQ(typeid(readLayer), typeid(CMapLayer)); // no kind of its own
    EXPECT_EQ(read->GetSettings().selectionMode, 0xFFFF);
    EXPECT_EQ(read->GetDataLink().layerKind, 0xFFFF);
    EXPECT_EQ(read->GetDataLink().linkType, 0x8000);
    EXPECT_EQ(read->GetDataLink().keyColumnType, 0x8001);
}

// A layer of another kind whose storage holds a symbol library (its symbol placements draw from
// it) keeps the library through a save; a layer without one writes no library storage.
TEST_F(LayerStorage, ASymbolLibraryReadWithALayerOfAnyKindIsWrittenBack)
{
    // A fresh picture symbol layer serves only to get a valid encoded symbol, whose bytes are then
    // planted in a line layer's storage.
    std::unique_ptr<CMapLayer> symbols = CreateLayerOfKind(&map, kPictureSymbolLayerKind, 1); // the square
    Write(*symbols, false);
    const auto stored = file.StreamBytes("Layer/PictureSymbols/Symbol_0");
    ASSERT_TRUE(stored);
    const std::vector<std::uint8_t> square = *stored;
    Write(*NewLayer(kLineLayerKind, "Pipes"), false);
    // Confirms that the line layer wrote no library of its own, so the one found later can only be
    // the one added by hand.
    EXPECT_FALSE(file.StreamBytes("Layer/PictureSymbols/Symbol_0"));
    file.PutStorage("Layer/PictureSymbols");
    file.PutStream("Layer/PictureSymbols/Symbol_0", square);

    std::unique_ptr<CMapLayer> read = Read();
    ASSERT_NE(dynamic_cast<CLineLayer*>(read.get()), nullptr);
    ASSERT_NE(read->GetSymbolLibrary(), nullptr);
    // Write starts a new file, so the symbol checked next was written by the layer that was read
    // and is not left over from the bytes planted above.
    Write(*read, false);
    EXPECT_EQ(file.StreamBytes("Layer/PictureSymbols/Symbol_0"), square);
    std::unique_ptr<CMapLayer> again = Read();
    ASSERT_NE(again->GetSymbolLibrary(), nullptr);
    // A count of 1 shows that the stored square was read and that no default symbol was added
    // beside it.
    EXPECT_EQ(again->GetSymbolLibrary()->GetCount(), 1);
    EXPECT_NE(again->GetSymbolLibrary()->Find(std::string(kDefaultLayerSymbolName)), nullptr);
}

TEST_F(LayerStorage, FailuresLeaveNoLayerAndGiveTheirCodes)
{
    std::unique_ptr<CMapLayer> layer = NewLayer(kPictureSymbolLayerKind, "Wells");
    Write(*layer, false);
    // A symbol library holding a storage instead of a stream.
    file.PutStorage("Layer/PictureSymbols/not a stream");
    EXPECT_EQ(ReadCode(), CStorageException::kReadFailed);

    // The layer's storage exists but holds nothing. A missing settings stream has its own code,
    // apart from one that cannot be read.
    MemoryCompoundFile empty;
    empty.PutStorage("Layer");
    auto storage = empty.Open()->OpenStorage("Layer");
    try {
        CMapLayer::ReadFromStorage(&map, *storage.value);
        // Reached only when the read above did not throw.
        ADD_FAILURE();
    } catch (const CStorageException& e) {
        EXPECT_EQ(e.GetCode(), CStorageException::kStreamMissing);
    }

    // Writing again starts a new file without the bad element, so the next failure can only come
    // from the enumeration. The fault is switched on after the write to keep it out of the saving.
    Write(*layer, false);
    file.Faults().failEnumeration = true;
    EXPECT_EQ(ReadCode(), CStorageException::kReadFailed);
}

TEST_F(LayerStorage, WriteFailuresAreReported)
{
    std::unique_ptr<CMapLayer> layer = NewLayer(kAreaLayerKind, "Areas");
    auto root = file.Create();
    auto storage = root->CreateStorage("Layer");
    // Set after the storage was created, so the very first write inside WriteToStorage is the one
    // that fails.
    file.Faults().writesBeforeFailure = 0;
    try {
        layer->WriteToStorage(*storage.value, false);
        ADD_FAILURE();
    } catch (const CStorageException& e) {
        EXPECT_EQ(e.GetCode(), CStorageException::kWriteFailed);
    }
}

TEST_F(LayerStorage, StorageNamesAndCredentials)
{
    std::unique_ptr<CMapLayer> layer = NewLayer(kAreaLayerKind, "Areas");
    layer->SetStorageNames("map.mdmap", "Layer3");
    // Naming a map file and a storage does not by itself give this layer a picture: both picture
    // names stay empty, and opening the stream throws instead of returning an empty one.
    EXPECT_EQ(layer->GetPictureFile(), "");
    EXPECT_EQ(layer->GetPictureStorage(), "");
    try {
        layer->OpenPictureStream();
        ADD_FAILURE();
    } catch (const CStorageException& e) {
        EXPECT_EQ(e.GetCode(), CStorageException::kNotCompoundFile);
    }
    LayerSettings settings = layer->GetSettings();
    // A user name is entered first, so that the empty name checked below proves that
    // RequireCredentials cleared it.
    settings.enteredUserName = "me";
    layer->ApplyDisplaySettings(settings);
    layer->RequireCredentials();
    EXPECT_EQ(layer->GetSettings().askForCredentials, 1);
    EXPECT_EQ(layer->GetSettings().enteredUserName, "");
}

// A layer whose picture is kept in the map, loaded from the features of a written picture.
class StoredPictures : public LayerStorage {
protected:
    // Makes a layer marked as keeping its picture in the map, without classifications or a changed
    // data link; tests that need classifications add them.
    std::unique_ptr<CMapLayer> StoredLayer(int kind)
    {
        std::unique_ptr<CMapLayer> layer = CreateLayerOfKind(&map, kind, 1.0);
        LayerSettings settings = layer->GetSettings();
        settings.name = "Stored";
        settings.pictureStored = 1;
        layer->ApplyDisplaySettings(settings);
        return layer;
    }
    // The layer with the picture's features, as a drawing pass leaves it.
    void Load(CMapLayer& layer)
    {
        // What the device records is thrown away. Only the features and the loaded flag that
        // Render leaves in the layer matter to the callers.
        CRecordingDevice device;
        device.SetWorldRect({0, 0, 1000, 1000}, true);
        FakeMonitor monitor;
        layer.Render(device, &monitor, true);
    }
};

TEST_F(StoredPictures, AnUnchangedStoredPictureIsCopiedByteForByte)
{
    std::unique_ptr<CMapLayer> layer = StoredLayer(kPictureSymbolLayerKind);
    // The first file gets its picture from the data server.
    const Bytes picture = Picture({BeginObject("w1"), EndObject(), BeginObject("w2"), EndObject()});
    const std::filesystem::path reply = scratch / "reply.bin";
    {
        std::ofstream out(reply, std::ios::binary);
        out << "HEADER";
        out.write(reinterpret_cast<const char*>(picture.data()), std::streamsize(picture.size()));
        out << "TRAILER";
    }
    // The reply holds the status, the file, the offset of the picture and its length. The offset 6
    // skips "HEADER", and the length must stop the copy before "TRAILER".
    map.reply = {200, reply.string(), 6, picture.size()};
    const std::filesystem::path first = WriteMapFile(*layer, "first.mdmap");
    ASSERT_EQ(PictureBytes(first), picture);

    // A layer read from that file, not drawn, saved again: the same bytes.
    map.reply = {404, {}, 0, 0};
    // WriteMapFile has pointed the layer at first.mdmap, which is now the only source of the
    // picture. A fetch would get the 404 and leave a warning, and the last check finds none.
    const std::filesystem::path second = WriteMapFile(*layer, "second.mdmap");
    EXPECT_EQ(PictureBytes(second), picture);
    EXPECT_TRUE(map.warnings.empty());
}

// The map keeps its picture file open between the layers' reads; a file written again at the
// same path is read again, never the bytes of the one kept open.
TEST_F(StoredPictures, AMapsLayerReadsThePictureOfTheFileAsItIsNow)
{
    std::unique_ptr<CMapLayer> layer = StoredLayer(kPictureSymbolLayerKind);
    const auto writeWithPicture = [&](const Bytes& picture) {
        const std::filesystem::path reply = scratch / "reply.bin";
        testsupport::WriteBytes(reply, picture);
        map.reply = {200, reply.string(), 0, picture.size()};
        return WriteMapFile(*layer, "map.mdmap");
    };
    const Bytes first = Picture({BeginObject("w1"), EndObject()});
    const Bytes second = Picture({BeginObject("w2"), EndObject(), BeginObject("w3"), EndObject()});
    // This path hides the fixture's in-memory file of the same name for the rest of the test.
    const std::filesystem::path file = writeWithPicture(first);

    // A real CMapData is needed here, as the map is what keeps the picture file open. It is
    // declared before reader, so the layer goes first.
    CMapData owner;
    std::unique_ptr<CMapLayer> reader = CreateLayerOfKind(&owner, kPictureSymbolLayerKind, 1.0);
    LayerSettings settings = reader->GetSettings();
    settings.pictureStored = 1;
    reader->ApplyDisplaySettings(settings);
    const auto readPicture = [&] {
        reader->SetStorageNames(file.string(), "Layer0");
        StoredPicture stored = reader->OpenPictureStream();
        return ReadWholeStream(*stored.stream).value_or(Bytes {});
    };
    EXPECT_EQ(readPicture(), first);
    // The second read meets the file already kept open and must still deliver the whole picture
    // from its start.
    EXPECT_EQ(readPicture(), first);
    // Without this the next save would keep the first picture from map.mdmap and not fetch the new
    // reply.
    layer->DiscardPicture();
    ASSERT_EQ(writeWithPicture(second), file);
    EXPECT_EQ(readPicture(), second);
}

TEST_F(StoredPictures, APictureThatCannotBeReadIsKeptOnTheNextSave)
{
    std::unique_ptr<CMapLayer> layer = StoredLayer(kAreaLayerKind);
    CClassificationList list;
    // The range up to 1e9 is meant to cover whatever scale the drawing works out, so the
    // classification applies.
    list.InsertSorted(ClassificationFor(kAreaLayerKind, 0, 1e9));
    layer->SetClassifications(list);
    const Bytes broken = Picture({BeginObject("a"), Polygon({0, 0, 5, 0, 5, 5}), EndObject()}, false);
    const std::filesystem::path reply = scratch / "reply.bin";
    testsupport::WriteBytes(reply, broken);
    map.reply = {200, reply.string(), 0, broken.size()};
    WriteMapFile(*layer, "first.mdmap");
    map.reply = {404, {}, 0, 0};

    Load(*layer); // the picture ends before END PICTURE: not loaded
    EXPECT_EQ(layer->GetLoadedFlag(), 0);
    // The one feature read before the break stays in the layer although the flag is 0. A save that
    // encoded the features would pass this fragment off as the whole picture, so the stored bytes
    // have to be copied as they are.
    EXPECT_EQ(layer->GetCount(), 1);
    const std::filesystem::path second = WriteMapFile(*layer, "second.mdmap");
    EXPECT_EQ(PictureBytes(second), broken);
}

TEST_F(StoredPictures, ALoadedPictureIsReencodedWhenItsStreamIsGone)
{
    std::unique_ptr<CMapLayer> layer = StoredLayer(7);
    const Bytes picture = Picture(
        {BeginObject("one", "first"), KeyValue("k1", "v1"), Polyline({10, 10, 20, 30}), EndObject()});
    const std::filesystem::path reply = scratch / "reply.bin";
    testsupport::WriteBytes(reply, picture);
    map.reply = {200, reply.string(), 0, picture.size()};
    Load(*layer); // nothing stored yet: fetched for the visible area
    ASSERT_EQ(layer->GetLoadedFlag(), 1);
    map.reply = {404, {}, 0, 0};
    // No file holds the picture yet and the server now answers 404, so the save has to encode it
    // from the loaded features. Those bytes may differ from the fetched ones, which is why
    // features are compared below.
    const std::filesystem::path path = WriteMapFile(*layer, "map.mdmap");
    const std::vector<std::uint8_t> written = PictureBytes(path);
    ASSERT_FALSE(written.empty());

    // Read back through the stored stream: the same feature.
    layer->DiscardPicture();
    layer->SetStorageNames(path.string(), "Layer0");
    Load(*layer);
    ASSERT_EQ(layer->GetLoadedFlag(), 1);
    ASSERT_EQ(layer->GetCount(), 1);
    CLayerChildIterator it(*layer);
    CMapFeature* feature = it.Next();
    EXPECT_EQ(feature->GetName(), "one");
    EXPECT_EQ(feature->GetDescription(), "first");
    EXPECT_EQ(feature->GetKey(), "k1");
    FloatRect box {};
    feature->GetBoundingBox(box);
    // The picture spans 32767 units over a world 1000 wide, so x = 10 lies at about 0.305. One
    // unit is about 0.03, and the tolerance leaves room for rounding by a unit.
    EXPECT_NEAR(box.x0, 10 * 1000.0 / 32767, 0.05);
}

TEST_F(StoredPictures, AFetchThatFailsWhileSavingIsReportedAndUntrustedSizesAreChecked)
{
    std::unique_ptr<CMapLayer> layer = StoredLayer(kAreaLayerKind);
    // A failed fetch does not stop the save: the layer is written without a picture stream, and
    // one warning names the layer.
    map.reply = {500, {}, 0, 0};
    const std::filesystem::path path = WriteMapFile(*layer, "map.mdmap");
    EXPECT_TRUE(PictureBytes(path).empty());
    ASSERT_EQ(map.warnings.size(), 1u);
    EXPECT_NE(map.warnings[0].find("Stored"), std::string::npos);

    // A 401 makes the layer ask for credentials the next time, unlike the 500 above.
    map.reply = {401, {}, 0, 0};
    WriteMapFile(*layer, "map2.mdmap");
    EXPECT_EQ(layer->GetSettings().askForCredentials, 1);

    const std::filesystem::path reply = scratch / "reply.bin";
    testsupport::WriteBytes(reply, {1, 2, 3});
    // The file has three bytes, so one byte follows the offset 2, while the reply claims
    // 1073741824. The size must be checked against the file, and the save throws instead of
    // storing a short picture.
    map.reply = {200, reply.string(), 2, 1u << 30};
    auto root = CreateCompoundFile(scratch / "map3.mdmap");
    auto storage = root.value->CreateStorage("Layer0");
    try {
        layer->WriteToStorage(*storage.value, true);
        ADD_FAILURE();
    } catch (const CStorageException& e) {
        EXPECT_EQ(e.GetCode(), CStorageException::kReadFailed);
    }
}

} // namespace

namespace {

// A picture that suits the kind: symbols, lines, areas or texts.
Bytes PictureForKind(int kind)
{
    // Each object carries a name, one key with the value "v" and a shape placed at x, so the read
    // can check names and values in order.
    const auto object = [kind](std::string_view name, int x) {
        Bytes geometry;
        switch (kind) {
        case kPictureSymbolLayerKind:
            // Class 4, element 10 is CGM's generalized drawing primitive: an identifier, the point
            // count 2, the points (x, 100) and (1, 1), and a data record.
            geometry = cgmtest::Element(4, 10,
                cgmtest::Join({cgmtest::I16(-27483), cgmtest::I16(2), cgmtest::Points16({x, 100, 1, 1}),
                    cgmtest::Str("")}));
            break;
        case kLineLayerKind:
            geometry = Polyline({x, 0, x + 1000, 3000});
            break;
        case kAreaLayerKind:
            geometry = Polygon({x, 0, x + 1000, 0, x + 1000, 1000});
            break;
        default:
            geometry = TextElement(x, 100, "Text");
            break;
        }
        return cgmtest::Join({BeginObject(name), KeyValue(name, "v"), geometry, EndObject()});
    };
    // The largest coordinate is 20000 + 1000 = 21000, which fits both a signed 16-bit number and
    // the picture's extent of 32767.
    return Picture({object("first", 100), object("second", 5000), object("third", 20000)});
}

TEST_F(StoredPictures, EveryKindsPictureIsStoredReadBackAndDrawnAgain)
{
    for (int kind : {1, 2, 3, 4, 10, 7}) {
        SCOPED_TRACE(kind);
        std::unique_ptr<CMapLayer> layer = StoredLayer(kind);
        std::unique_ptr<CClassification> classification = ClassificationFor(kind, 0, 1e9);
        // The cast gives null for the other kinds. Picture symbol items must name a symbol from
        // the layer's library, and a new library holds the default one.
        if (auto* pictures = dynamic_cast<CPictureSymbolClassification*>(classification.get()))
            for (int i = 0; i < pictures->GetItemCount(); ++i)
                pictures->GetItem(i)->SetPictureName(std::string(kDefaultLayerSymbolName));
        CClassificationList list;
        list.InsertSorted(std::move(classification));
        layer->SetClassifications(list);
        const Bytes picture = PictureForKind(kind);
        const std::filesystem::path reply = scratch / "reply.bin";
        testsupport::WriteBytes(reply, picture);
        map.reply = {200, reply.string(), 0, picture.size()};
        Load(*layer);
        ASSERT_EQ(layer->GetLoadedFlag(), 1);
        ASSERT_EQ(layer->GetCount(), 3);
        map.reply = {404, {}, 0, 0};
        // The picture was fetched but never stored, so this save encodes it from the features for
        // each kind in turn.
        const std::filesystem::path path = WriteMapFile(*layer, "map" + std::to_string(kind) + ".mdmap");

        // The layer as the map file code reads it back, drawn for the first time.
        auto root = OpenCompoundFile(path);
        auto storage = root.value->OpenStorage("Layer0");
        std::unique_ptr<CMapLayer> read = CMapLayer::ReadFromStorage(&map, *storage.value);
        // ReadFromStorage sees only the storage and cannot know its path, so the names have to be
        // set before Render looks for the picture stream.
        read->SetStorageNames(path.string(), "Layer0");
        CRecordingDevice device;
        device.SetWorldRect({0, 0, 1000, 1000}, true);
        FakeMonitor monitor;
        read->Render(device, &monitor, true);
        ASSERT_EQ(read->GetLoadedFlag(), 1);
        ASSERT_EQ(read->GetCount(), 3);
        CLayerChildIterator it(*read);
        for (const char* name : {"first", "second", "third"}) {
            CMapFeature* feature = it.Next();
            EXPECT_EQ(feature->GetName(), name);
            EXPECT_EQ(feature->GetValue(), "v");
        }
        // The monitor gets one box for each feature, whether or not the feature leaves drawing
        // operations on the device.
        EXPECT_EQ(monitor.boxes.size(), 3u);
        if (kind != kFontSymbolLayerKind) // font symbols draw only from their classified pass
            EXPECT_FALSE(device.operations.empty());

        // Loaded from its stream and unchanged: saved again byte for byte.
        const std::filesystem::path again = WriteMapFile(*read, "again" + std::to_string(kind) + ".mdmap");
        EXPECT_EQ(PictureBytes(again), PictureBytes(path));
    }
}

} // namespace
