// Link requests: the locations and bodies built for a point and for selected objects, sent to
// the data server's point and link pages and read back from the page the desktop would get.
#include "datasource/link_request.h"
#include "mapmodel/link_definition.h"
#include "tests/datasource/link_page.h"
#include "tests/datasource/transfer_fixture.h"

#include <gmock/gmock.h>

using namespace testsupport;

namespace {

TEST(LinkRequestTest, OneQuestionMarkBeforeTheParameters)
{
    struct Case {
        const char* address;
        const char* parameters;
        const char* location;
    };
    // The joining character depends on the address: "?" when it has none, "&" when a query is
    // already there, and nothing when it ends in "?" or "&". With empty parameters the address
    // stays as it is, without a trailing "?".
    const Case cases[] = {
        {"http://h/p", "a=1", "http://h/p?a=1"},
        {"http://h/p?x=2", "a=1", "http://h/p?x=2&a=1"},
        {"http://h/p?", "a=1", "http://h/p?a=1"},
        {"http://h/p?x=2&", "a=1", "http://h/p?x=2&a=1"},
        {"http://h/p", "", "http://h/p"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinkLocation(c.address, c.parameters), c.location) << c.address;
}

TEST(LinkRequestTest, IdentifiersAreEncodedAndQuotedUnlessNumbers)
{
    struct Case {
        const char* identifier;
        bool numeric;
        const char* value;
    };
    // A value goes bare only if the key is numeric and the text really is a number, sign and
    // exponent included. Otherwise it is put in quotes (%27), a quote inside it is doubled
    // (%27%27), and a blank becomes "+".
    const Case cases[] = {
        {"42", true, "42"},
        {"-4.5e3", true, "-4.5e3"},
        {"42", false, "%2742%27"},
        // A numeric key that is no number goes as a text.
        {"1 OR 1=1", true, "%271+OR+1%3D1%27"},
        {"O'Neil & Sons", false, "%27O%27%27Neil+%26+Sons%27"},
        {"a,b?c#d", false, "%27a%2Cb%3Fc%23d%27"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinkIdentifierValue(c.identifier, c.numeric), c.value) << c.identifier;
    // The values come in already encoded, as LinkIdentifierValue() returns them, and must not be
    // encoded again, or %27 would turn into %2527. The comma between values stays bare, while one
    // inside a value is %2C.
    EXPECT_EQ(
        SelectionLinkParameters("", {{"id", {"1", "2"}}, {"name", {"%27x%27"}}}), "id=1,2&name=%27x%27");
    EXPECT_EQ(SelectionLinkParameters("map=world", {{"id", {"1"}}}), "map=world&id=1");
    // Coordinates are written with eight decimals whatever their value, so 50.125 becomes
    // 50.12500000.
    EXPECT_EQ(PointLinkParameters("", 50.125, -8.5), "lat=50.12500000&lon=-8.50000000");
    EXPECT_EQ(PointLinkParameters("layer=cities", 1, 2), "layer=cities&lat=1.00000000&lon=2.00000000");
}

TEST(LinkRequestTest, SelectedObjectsGoUnderTheirLayersParameter)
{
    CLinkDefinition link;
    // The second text is the fixed part that leads the parameters. The pairs give the parameter
    // name for each layer.
    link.SetSecondText("map=world");
    link.SetPairs({{"Cities", "city"}, {"Countries", "country"}});
    struct Case {
        const char* what;
        std::vector<SelectedLinkObject> objects;
        const char* parameters;
    };
    // In the second case Countries comes first in the selection, so country leads although the
    // link lists Cities first, and 276 joins 250 although a city stands between them.
    const Case cases[] = {
        {"two objects of one layer", {{"Cities", "Lyon", false}, {"Cities", "Paris", false}},
            "map=world&city=%27Lyon%27,%27Paris%27"},
        {"numeric keys unquoted, layers in their first order",
            {{"Countries", "250", true}, {"Cities", "7", true}, {"Countries", "276", true}},
            "map=world&country=250,276&city=7"},
        {"a layer's name in another case still finds its pair", {{"CITIES", "x", false}},
            "map=world&city=%27x%27"},
        {"layers without a pair send nothing", {{"Borders", "b1", false}, {"Cities", "Rome", false}},
            "map=world&city=%27Rome%27"},
        {"nothing selected", {}, "map=world"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelectionLinkParametersFor(link, c.objects), c.parameters) << c.what;

    CLinkDefinition bare;
    bare.SetPairs({{"Cities", "city"}});
    // Without a fixed text the parameters must not begin with "&".
    EXPECT_EQ(SelectionLinkParametersFor(bare, {{"Cities", "Oslo", false}}), "city=%27Oslo%27");
    CLinkDefinition withoutPairs;
    // The leading "&" of the fixed text is dropped, and with no pairs the selected city adds
    // nothing.
    withoutPairs.SetSecondText("&all=1");
    EXPECT_EQ(SelectionLinkParametersFor(withoutPairs, {{"Cities", "Oslo", false}}), "all=1");
}

TEST(LinkRequestTest, OnlyGetPutsTheParametersIntoTheAddress)
{
    // Case does not matter, but the whole word has to match: GE and GETS are not GET, and an empty
    // method counts as one with a body.
    for (const char* method : {"GET", "get", "Get"})
        EXPECT_TRUE(IsMethodWithoutBody(method)) << method;
    for (const char* method : {"POST", "GE", "GETS", ""})
        EXPECT_FALSE(IsMethodWithoutBody(method)) << method;
    // The numeric types run from 2 to 8. The values 1 and 9 below test both edges of that range.
    for (int type : {2, 3, 4, 5, 6, 7, 8})
        EXPECT_TRUE(IsNumericKeyType(type)) << type;
    for (int type : {0, 1, 9, 12, -1})
        EXPECT_FALSE(IsNumericKeyType(type)) << type;
}

class LinkServerTest : public TransferTest {
protected:
    using Page = LinkPage;

    // The page the link's reply became, as the desktop would have got it.
    Page Follow(const std::string& location, std::string_view body = {})
    {
        // The launch list grows with every call, so the count is taken before the fetch and
        // exactly one new entry is required. The ASSERT macros cannot be used in a function that
        // returns a value. An empty page is returned instead, which makes the caller's comparisons
        // fail rather than reading an older page.
        const std::size_t before = launcher_.Launched().size();
        EXPECT_EQ(Fetch(location, kTransferNoAcceptTypes, body).result, kTransferHandedToShell);
        if (launcher_.Launched().size() != before + 1)
            return {};
        return ReadLinkPage(launcher_.Launched().back());
    }
};

TEST_F(LinkServerTest, PointQuerySendsTheCoordinatesAfterOneQuestionMark)
{
    const std::string parameters = PointLinkParameters("layer=cities", 48.85341, 2.3488);
    // The address already has a query, so the parameters are joined to it with "&" and map=sample
    // stays first.
    const Page page = Follow(LinkLocation(server_->Url("/point?map=sample"), parameters));
    EXPECT_EQ(page.method, "GET");
    EXPECT_EQ(page.query, "map=sample&layer=cities&lat=48.85341000&lon=2.34880000");
    const std::vector<std::pair<QString, QString>> expected
        = {{"map", "sample"}, {"layer", "cities"}, {"lat", "48.85341000"}, {"lon", "2.34880000"}};
    EXPECT_EQ(page.parameters, expected);
}

TEST_F(LinkServerTest, SelectionLinkSendsTheIdentifiersAsTheyWere)
{
    const std::string hostile = "S\xc3\xa3o Paulo & 'Rio'?#,%";
    // The two city values are texts and get quotes, even the 7. The 12 belongs to a numeric key
    // and stays bare.
    const std::string parameters = SelectionLinkParameters("",
        {{"city", {LinkIdentifierValue(hostile, false), LinkIdentifierValue("7", false)}},
            {"id", {LinkIdentifierValue("12", true)}}});
    // The same encoded string serves as query and as body, so the server has to decode both to the
    // same parameters.
    for (bool inBody : {false, true}) {
        SCOPED_TRACE(inBody);
        const Page page = inBody ? Follow(server_->Url("/link"), parameters)
                                 : Follow(LinkLocation(server_->Url("/link"), parameters));
        EXPECT_EQ(page.method, inBody ? "POST" : "GET");
        // Decoding removes the percent signs but not the doubled quotes, which are part of the
        // value itself. They let the comma inside the name be told from the one between the two
        // values.
        const std::vector<std::pair<QString, QString>> expected
            = {{"city", "'S\u00e3o Paulo & ''Rio''?#,%','7'"}, {"id", "12"}};
        EXPECT_EQ(page.parameters, expected);
    }
}

} // namespace
