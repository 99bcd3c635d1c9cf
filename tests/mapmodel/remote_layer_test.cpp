/*
 * Checks how the map fetches the data of remote layers: which layers share a request, what the
 * request says and how the reply table is shared out. Reply builds a table file, Remote adds a
 * layer whose server name is the path of that file, and FetchAttachment then runs through a fake
 * frame that records each request. Tests compare the returned status, file and offsets with the
 * recorded fetches and with the replies still cached in the map. The number and table formats are
 * checked on their own, without a map.
 */
#include "compress/compressed_file.h"
#include "mapmodel/layers/layer_factory.h"
#include "mapmodel/layers/map_layer.h"
#include "mapmodel/layers/remote_layer.h"
#include "mapmodel/map_data.h"
#include "tests/main/test_support.h"
#include "tests/mapmodel/fake_services.h"
#include "tests/mapmodel/map_data_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace {

using mapdatatest::AddLayer;

// A reply table: items of (number, offset, size, status), then the data.
std::vector<std::uint8_t> Reply(
    const std::vector<std::array<std::uint32_t, 4>>& items, std::size_t dataBytes = 64)
{
    // The head is two zero bytes and the item count in 16 bits. Each item then takes 2 + 4 + 4 + 4
    // + 2 = 16 bytes, so the data of a table with n items starts at 4 + 16 * n.
    std::vector<std::uint8_t> bytes = {0, 0, std::uint8_t(items.size() >> 8), std::uint8_t(items.size())};
    // Appends the lowest count bytes of the value, high byte first: put(200, 2) adds 0 and 200.
    auto put = [&](std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i)
            bytes.push_back(std::uint8_t(value >> (8 * i)));
    };
    for (const auto& item : items) {
        put(item[0], 2);
        put(0, 4);
        put(item[1], 4);
        put(item[2], 4);
        put(item[3], 2);
    }
    bytes.resize(bytes.size() + dataBytes, 'x');
    return bytes;
}

// Supplies a map of 1000 by 1000 units with a projection, along with the fake host, view and
// document that the fetches work with.
class RemoteLayers : public ::testing::Test {
protected:
    RemoteLayers()
        : host_(dir_.Path())
        , map_(&document_)
    {
        document_.view = &view_;
        host_.app.frame.fetchResult = 0;
        MapHeader header;
        header.width = 1000;
        header.height = 1000;
        header.settings.key = "K";
        header.settings.projectionKey = "MERCATOR";
        header.settings.unitName = "METER";
        // Together with the second value, which is not set here, these show up in the request as
        // 10.,0.,12.5, so a test can check both their order and their format.
        header.settings.parameters[0] = 10;
        header.settings.parameters[2] = 12.5;
        header.settings.a = 6378137.0;
        header.settings.b = 6356752.314140348;
        map_.SetHeader(header);
    }

    // Only the server name of the link is replaced; the rest stays as AddLayer set it up. The
    // layer is changed in place in the map, and the result is a reference to it.
    CMapLayer& Remote(
        const std::string& name, double order, const std::string& server = "https://data.example.org")
    {
        CMapLayer& layer = AddLayer(map_, kAreaLayerKind, name, order);
        LayerDataLink link = layer.GetDataLink();
        link.serverName = server;
        layer.SetDataLink(link);
        return layer;
    }

    // The request text of the last fetch, unscrambled (the fake data source flips one bit).
    std::string LastBody() const
    {
        // Needs at least one recorded fetch, since back() on an empty vector is undefined.
        // Flipping the same bit a second time restores the text.
        std::string body = host_.app.frame.fetches.back().body;
        for (char& c : body)
            c = char(c ^ 0x20);
        return body;
    }

    struct Document : IMapDocument {
        IMapView* FindView() override { return view; }
        IMapView* view = nullptr;
    };

    // Members are constructed in this order: the host takes the path of the directory and the map
    // takes the address of the document, so both have to be declared after what they use.
    testsupport::ScratchDir dir_;
    fakes::FakeHost host_;
    fakes::FakeMapView view_;
    Document document_;
    CMapData map_;
};

// The fake frame answers every fetch with the location as the local file: the test points the
// layers' server at the reply file it serves.
TEST_F(RemoteLayers, OneRequestCarriesEveryLayerOfTheServerAndTheRepliesWaitInTheCache)
{
    std::string reply = (dir_ / "reply.bin").string();
    // The reply has four items, but only A, B and D are asked for, so item 3 has no layer to go
    // to.
    testsupport::WriteBytes(
        reply, Reply({{0, 100, 10, 200}, {1, 110, 20, 200}, {2, 130, 30, 200}, {3, 0, 0, 200}}, 200));
    CMapLayer& first = Remote("A", 1, reply);
    CMapLayer& second = Remote("B", 2, reply);
    CMapLayer& hidden = Remote("C", 3, reply);
    CMapLayer& third = Remote("D", 4, reply);
    Remote("Other", 5, "https://elsewhere.example.org");
    // GetSettings gives a copy here, so the change takes effect only once ApplyDisplaySettings is
    // called.
    LayerSettings s = hidden.GetSettings();
    s.visible = 0;
    hidden.ApplyDisplaySettings(s);

    AttachmentReply a = map_.FetchAttachment(first);
    ASSERT_EQ(host_.app.frame.fetches.size(), 1u);
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.localFile, reply);
    EXPECT_EQ(a.offset, 100u);
    EXPECT_EQ(a.size, 10u);
    EXPECT_EQ(map_.GetAttachmentCacheSize(), 2u); // B and D; not the hidden layer or the other server
    // D is fetched before B on purpose: the cached replies are found by layer and not by order.
    // Taking a reply also removes it from the cache, which goes from 2 to 0 without a further
    // request.
    AttachmentReply d = map_.FetchAttachment(third);
    AttachmentReply b = map_.FetchAttachment(second);
    EXPECT_EQ(host_.app.frame.fetches.size(), 1u);
    EXPECT_EQ(b.offset, 110u);
    EXPECT_EQ(d.offset, 130u); // the third item went to the third layer of the batch
    EXPECT_EQ(map_.GetAttachmentCacheSize(), 0u);

    const auto& fetch = host_.app.frame.fetches[0];
    EXPECT_EQ(fetch.transferMode, 5);
    std::string body = fetch.body;
    for (char& c : body)
        c = char(c ^ 0x20); // the fake data source's scrambling
    EXPECT_NE(body.find("AREA 0.,0.,1000.,1000. END"), std::string::npos) << body;
    EXPECT_NE(body.find("1.,1.,1.,1.,10.,0.,12.5 ELLIPSOID"), std::string::npos) << body;
    EXPECT_NE(body.find("VERSION 1.0.0"), std::string::npos) << body;
    EXPECT_NE(body.find("'A'"), std::string::npos);
    EXPECT_NE(body.find("'D'"), std::string::npos);
    // C is hidden, so it must be missing from the request as well as from the cache.
    EXPECT_EQ(body.find("'C'"), std::string::npos);
}

// A layer whose picture is kept in the map asks for the whole map; one fetched for the view asks
// for the visible area, clipped to the map when the two overlap.
TEST_F(RemoteLayers, TheRequestedAreaIsTheVisibleAreaWithinTheMap)
{
    std::string reply = (dir_ / "reply.bin").string();
    testsupport::WriteBytes(reply, Reply({{0, 0, 0, 404}}));
    CMapLayer& layer = Remote("A", 1, reply);
    struct Case {
        float visible[4];
        const char* area;
    };
    // The map covers 0 to 1000 both ways, so the first area, 500,-200 to 1500,800, is cut to 500,0
    // to 1000,800. The second lies inside and stays as it is.
    const Case cases[] = {
        {{500, -200, 1500, 800}, "AREA 500.,0.,1000.,800. END"},
        {{100, 200, 300, 400}, "AREA 100.,200.,300.,400. END"},
        {{2000, 2000, 3000, 2500}, "AREA 2000.,2000.,3000.,2500. END"}, // outside: as it is
    };
    for (const Case& c : cases) {
        std::copy(c.visible, c.visible + 4, view_.visible);
        map_.FetchAttachment(layer);
        EXPECT_NE(LastBody().find(c.area), std::string::npos) << c.area << "\n" << LastBody();
    }
    LayerSettings s = layer.GetSettings();
    // The view still shows the area outside the map from the last case, so the expected whole map
    // cannot come from the view.
    s.pictureStored = 1;
    layer.ApplyDisplaySettings(s);
    map_.FetchAttachment(layer);
    EXPECT_NE(LastBody().find("AREA 0.,0.,1000.,1000. END"), std::string::npos) << LastBody();
}

// Only later layers of the same server that are kept the same way join a batch; a layer that is
// not in the map asks nothing.
TEST_F(RemoteLayers, ABatchHoldsOnlyLayersOfTheSameServerKeptTheSameWay)
{
    std::string reply = (dir_ / "reply.bin").string();
    testsupport::WriteBytes(reply, Reply({{0, 10, 1, 200}, {1, 20, 1, 200}, {2, 30, 1, 200}}));
    CMapLayer& before = Remote("Before", 1, reply);
    CMapLayer& first = Remote("First", 2, reply);
    CMapLayer& stored = Remote("Stored", 3, reply);
    CMapLayer& upperCase = Remote("Same server", 4, reply);
    LayerSettings s = stored.GetSettings();
    s.pictureStored = 1;
    stored.ApplyDisplaySettings(s);
    LayerDataLink link = upperCase.GetDataLink();
    // Upper-casing the server name checks that servers are compared without regard to case. The
    // cast is needed because toupper is undefined for negative char values.
    std::transform(link.serverName.begin(), link.serverName.end(), link.serverName.begin(),
        [](char c) { return char(std::toupper(static_cast<unsigned char>(c))); });
    upperCase.SetDataLink(link);

    // Before has a lower order than First and is left out, and Stored is left out for being kept
    // differently. Starting from Before, the batch has all three layers that match.
    EXPECT_EQ(map_.CollectSameSource(first), (std::vector<CMapLayer*> {&first, &upperCase}));
    EXPECT_EQ(map_.CollectSameSource(before).size(), 3u); // Before, First, Same server

    // The layer knows the map but was not added to it, so it forms no batch, gets status 500 and
    // causes no fetch.
    std::unique_ptr<CMapLayer> outside = CreateLayerOfKind(&map_, kAreaLayerKind, 9);
    EXPECT_TRUE(map_.CollectSameSource(*outside).empty());
    AttachmentReply r = map_.FetchAttachment(*outside);
    EXPECT_EQ(r.status, 500);
    EXPECT_TRUE(r.localFile.empty());
    EXPECT_TRUE(host_.app.frame.fetches.empty());
}

TEST_F(RemoteLayers, A401AsksForCredentialsAndIsRetriedOnce)
{
    std::string reply = (dir_ / "reply.bin").string();
    testsupport::WriteBytes(reply, Reply({{0, 0, 0, 401}}));
    CMapLayer& layer = Remote("A", 1, reply);
    AttachmentReply r = map_.FetchAttachment(layer);
    // One call makes two fetches: the 401 switches on askForCredentials and the request is sent
    // again. As the setting stays on, the second call adds just one fetch, which makes three.
    EXPECT_EQ(host_.app.frame.fetches.size(), 2u);
    EXPECT_EQ(r.status, 401);
    EXPECT_EQ(layer.GetSettings().askForCredentials, 1);
    EXPECT_TRUE(r.localFile.empty());
    // The settings ask for credentials already: a 401 is not retried.
    EXPECT_EQ(map_.FetchAttachment(layer).status, 401);
    EXPECT_EQ(host_.app.frame.fetches.size(), 3u);
}

TEST_F(RemoteLayers, ACompressedReplyIsExpandedFirstAndFailuresLeaveStatus500)
{
    std::string plain = (dir_ / "plain.bin").string(), packed = (dir_ / "packed.bin").string();
    testsupport::WriteBytes(plain, Reply({{0, 20, 5, 200}}));
    ASSERT_EQ(CompressFile(plain, packed), 0);
    // The fake frame delegates to the real decompression and reports every failure as -1, whatever
    // code it had.
    host_.app.frame.decompress = [](const std::string& from, const std::string& to) {
        return DecompressFile(from, to) == 0 ? 0 : -1;
    };
    CMapLayer& layer = Remote("A", 1, packed);
    AttachmentReply r = map_.FetchAttachment(layer);
    EXPECT_EQ(r.status, 200);
    // The local file has to be the expanded one, because the offset of 20 counts bytes in the
    // expanded table and not in the packed file.
    EXPECT_NE(r.localFile, packed);
    EXPECT_EQ(r.offset, 20u);

    // A non-zero fetch result means that the fetch failed. The reply file for B is valid, so the
    // status of 500 comes from the failure alone.
    host_.app.frame.fetchResult = 4;
    CMapLayer& failing = Remote("B", 2, plain);
    EXPECT_EQ(map_.FetchAttachment(failing).status, 500);
}

// The item claims 4000000000 bytes, far more than the file has, so the copy must end where the
// file ends.
TEST_F(RemoteLayers, ErrorDocumentsAreShownWithinTheFile)
{
    std::string reply = (dir_ / "reply.bin").string();
    testsupport::WriteBytes(reply, Reply({{0, 20, 4000000000u, 404}}, 30));
    host_.dataSource.replyErrorResult = 1; // not an error document: handed to the shell
    CMapLayer& layer = Remote("A", 1, reply);
    EXPECT_EQ(map_.FetchAttachment(layer).status, 404);
    ASSERT_EQ(host_.dataSource.opened.size(), 1u);
    std::string copy = host_.dataSource.opened[0].substr(std::string("file://").size());
    // The file has 4 + 16 + 30 = 50 bytes, and the document starts at offset 20, right after the
    // table, which leaves 30 bytes in the copy.
    EXPECT_EQ(testsupport::ReadBytes(copy).size(), Reply({{0, 0, 0, 0}}, 30).size() - 20);
}

// Trailing zeros are dropped but the decimal point stays, so 3 becomes "3.". The second argument
// limits the decimals: 1e-9 vanishes at 8 digits and gives "0.".
TEST(RemoteLayerFormats, NumbersAndShortTables)
{
    EXPECT_EQ(FormatRequestNumber(12.5, 8), "12.5");
    EXPECT_EQ(FormatRequestNumber(3, 8), "3.");
    EXPECT_EQ(FormatRequestNumber(-0.125, 8), "-0.125");
    EXPECT_EQ(FormatRequestNumber(1e-9, 8), "0.");
    EXPECT_EQ(FormatRequestNumber(1234567.891, 2), "1234567.89");

    std::vector<std::uint8_t> table = Reply({{7, 1, 2, 200}, {8, 3, 4, 401}, {9, 5, 6, 200}}, 0);
    // The second argument caps the number of items read; a cap above the table's own count returns
    // just the items present.
    EXPECT_EQ(ReadAttachmentTable(table, 2).size(), 2u);
    auto items = ReadAttachmentTable(table, 10);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].number, 8);
    EXPECT_EQ(items[1].status, 401);
    // The last three bytes are the 2-byte status and the lowest byte of the size. The item is
    // still returned, so callers must expect a status of 0.
    table.resize(table.size() - 3); // the last status cut off: reads as 0
    EXPECT_EQ(ReadAttachmentTable(table, 10)[2].status, 0);
    EXPECT_TRUE(ReadAttachmentTable({}, 10).empty());
}

} // namespace
