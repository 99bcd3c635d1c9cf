// The place search: the request texts of both services, the reply reader on replies of every
// shape, and a search sent to the data server and its reply read back.
#include "datasource/place_search.h"
#include "mapmodel/access_entry.h"
#include "tests/datasource/data_server_oracle.h"
#include "tests/datasource/transfer_fixture.h"

#include <gmock/gmock.h>

using namespace testsupport;

namespace {

// The first query text ends up as the table of the request and the second as the source. An empty
// password leaves the password field out altogether.
CAccessEntry NamedService(const std::string& name = "Cities", const std::string& password = {})
{
    CAccessEntry service;
    service.SetKind(CAccessEntry::kNamed);
    service.SetServiceNumber(3);
    service.SetName(name);
    service.SetFirstQueryText("cities");
    service.SetSecondQueryText("sample");
    service.SetPassword(password);
    return service;
}

// The default filter is empty and keeps each place. The span only looks into the text, which lives
// until the call returns.
PlaceSearchReply Read(const std::string& text, std::size_t maxCount = 100, const PlaceFilter& keep = {})
{
    return ReadPlaceSearchReply(
        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), maxCount, keep);
}

std::vector<std::string> Names(const PlaceSearchReply& reply)
{
    std::vector<std::string> names;
    for (const PlaceSearchResult& place : reply.places)
        names.push_back(place.name);
    return names;
}

// The first positive number wins, in the order profile, service, default. Zero, negative and
// missing values are all passed over: (-5, 40) gives 40 and (-1, 0) the default. The result is
// then held to the maximum, as with 2000000000.
TEST(PlaceSearchTest, CountComesFromProfileServiceOrDefault)
{
    EXPECT_EQ(PlaceSearchCount(25, 200), 25);
    EXPECT_EQ(PlaceSearchCount(0, 40), 40);
    EXPECT_EQ(PlaceSearchCount(-5, 40), 40);
    EXPECT_EQ(PlaceSearchCount(std::nullopt, 40), 40);
    EXPECT_EQ(PlaceSearchCount(-1, 0), kDefaultPlaceSearchCount);
    EXPECT_EQ(PlaceSearchCount(std::nullopt, -7), kDefaultPlaceSearchCount);
    EXPECT_EQ(PlaceSearchCount(2000000000, 10), kMaxPlaceSearchCount);
}

// Quotes inside a text are doubled, while '%' goes as it is. The position 37 checked for the São
// text is that of the quote that opens the place: "PLACES&service=3" is 16 characters,
// "&name='Cities'" 14 and "&place=" 7.
TEST(PlaceSearchTest, RequestTextsQuoteEveryText)
{
    EXPECT_EQ(NamedPlaceSearchText(NamedService(), "O'Hare 100%", 5, "1.2.3"),
        "PLACES&service=3&name='Cities'&place='O''Hare 100%'&limit=5&table='cities'&source='sample'"
        "&program=MapDesk&version=1.2.3");
    EXPECT_EQ(NamedPlaceSearchText(NamedService("Cities", "p'w"), "Paris", 5, "1"),
        "PLACES&service=3&name='Cities'&place='Paris'&limit=5&table='cities'&source='sample'"
        "&program=MapDesk&version=1&password='p''w'");
    // The fields are place, country, region and line. The empty line is still sent, as '', and the
    // service's name, table and source have no part in this request.
    const StandardPlaceQuery query {"San", "US", "Texas' east", ""};
    EXPECT_EQ(StandardPlaceSearchText(NamedService(), query, 7, "1"),
        "STANDARD&limit=7&line=''&place='San'&country='US'&region='Texas'' east'&program=MapDesk&version=1");
    // Letters the stored code page has go in it; others make no request.
    EXPECT_EQ(NamedPlaceSearchText(NamedService(), "S\xc3\xa3o", 5, "1")->find("'S\xe3o'"), 37u);
    EXPECT_EQ(NamedPlaceSearchText(NamedService(), "\xd0\x9c\xd0\xbe", 5, "1"), std::nullopt);
}

// A line is enough by itself. Without one, a single empty text among place, country and region
// makes the query incomplete.
TEST(PlaceSearchTest, StandardQueryNeedsALineOrAllThreeTexts)
{
    EXPECT_TRUE((StandardPlaceQuery {"", "", "", "somewhere"}).IsComplete());
    EXPECT_TRUE((StandardPlaceQuery {"a", "b", "c", ""}).IsComplete());
    EXPECT_FALSE((StandardPlaceQuery {"a", "", "c", ""}).IsComplete());
    EXPECT_FALSE((StandardPlaceQuery {}).IsComplete());
}

TEST(PlaceSearchTest, ReplyIsReadUntilTheFirstLineThatIsNoPlace)
{
    // Longer than the 255 characters that are kept of a name.
    const std::string longName(300, 'x');
    struct Case {
        std::string reply;
        std::vector<std::string> names;
    };
    // A place line is a name and four numbers with tabs between them. Too few or too many fields,
    // an empty name, an empty line, a decimal comma, "nan" and a number beyond the doubles each
    // end the reading. In the case with Oslo, its line is good but stands after a bad one, so
    // Paris alone is returned.
    const std::vector<Case> cases = {
        {"", {}},
        {"PLACES\n", {}},
        {"PLACES", {}},
        {"PLACES\nParis\t48.8\t2.3\t48.9\t2.4\n", {"Paris"}},
        {"PLACES\r\nParis\t48.8\t2.3\t48.9\t2.4\r\nRome\t41\t12\t42\t13\r\n", {"Paris", "Rome"}},
        {"PLACES\nBuenos Aires\t-34.6\t-58.4\t-34.6\t-58.4", {"Buenos Aires"}},
        // A number that is not one ends the reading; what came before stays.
        {"PLACES\nParis\t48.8\t2.3\t48.9\t2.4\nRome\t41\tx\t42\t13\nOslo\t59\t10\t60\t11\n", {"Paris"}},
        {"PLACES\nRome\t41\t12\t42\t1e999\n", {}},
        {"PLACES\nRome\t41\t12\t42\tnan\n", {}},
        {"PLACES\nRome\t41,5\t12\t42\t13\n", {}},
        {"PLACES\nRome\t41\t12\t42\n", {}},
        {"PLACES\nRome\t41\t12\t42\t13\t14\n", {}},
        {"PLACES\n\t41\t12\t42\t13\n", {}},
        {"PLACES\n\nRome\t41\t12\t42\t13\n", {}},
        // A name longer than a record holds is cut, and the line's numbers are still its own.
        {"PLACES\n" + longName + "\t1\t2\t3\t4\nRome\t41\t12\t42\t13\n", {std::string(255, 'x'), "Rome"}},
        // Stored bytes become UTF-8.
        {"PLACES\nS\xe3o Paulo\t-23.5\t-46.6\t-23.5\t-46.6\n", {"S\xc3\xa3o Paulo"}},
    };
    for (const Case& c : cases) {
        // Cut to 60 characters, because one of the replies holds a name of 300.
        SCOPED_TRACE(c.reply.substr(0, 60));
        EXPECT_EQ(Names(Read(c.reply)), c.names);
    }
    // Four different numbers, so that swapped fields would show: the order in the line is south,
    // west, north, east.
    const PlaceSearchReply rome = Read("PLACES\nRome\t41.5\t12.25\t42\t-13.125\n");
    ASSERT_EQ(rome.places.size(), 1u);
    EXPECT_EQ(rome.places[0].south, 41.5);
    EXPECT_EQ(rome.places[0].west, 12.25);
    EXPECT_EQ(rome.places[0].north, 42);
    EXPECT_EQ(rome.places[0].east, -13.125);
}

TEST(PlaceSearchTest, ReadingEndsAtTheCountKeptOrWhenTheFilterStops)
{
    // A thousand good lines, P0 to P999, with latitudes that run from 0 to 89 and start over.
    std::string reply = "PLACES\n";
    for (int i = 0; i < 1000; ++i)
        reply += "P" + std::to_string(i) + "\t" + std::to_string(i % 90) + "\t1\t2\t3\n";
    EXPECT_EQ(Read(reply, 1000).places.size(), 1000u);
    EXPECT_EQ(Read(reply, 10).places.size(), 10u);
    EXPECT_TRUE(Read(reply, 0).places.empty());

    // Only places of even latitude kept: ten of them take nineteen lines.
    const auto even
        = [](const PlaceSearchResult& place, bool&) { return static_cast<int>(place.south) % 2 == 0; };
    // P0, P2 and so on to P18 are the ten that are kept. The nine odd ones between them are
    // refused but still count as read, which makes 19.
    const PlaceSearchReply kept = Read(reply, 10, even);
    EXPECT_EQ(kept.places.size(), 10u);
    EXPECT_EQ(kept.read, 19u);
    EXPECT_EQ(kept.places.back().name, "P18");

    // Stops at P5 and refuses it as well, so P0 to P4 remain, five places, well below the limit of
    // 100.
    const auto stopAtFive = [](const PlaceSearchResult& place, bool& stop) {
        stop = place.name == "P5";
        return !stop;
    };
    const PlaceSearchReply stopped = Read(reply, 100, stopAtFive);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.places.size(), 5u);
}

// Starts the server with the settings file that lies beside the sample database.
class PlaceSearchServerTest : public TransferTest {
protected:
    PlaceSearchServerTest()
        : TransferTest(CDataServer::Options {.extraArguments
            = {"--config", (dataserver::SampleDatabase().parent_path() / "dataserver.ini").string()}})
    {
    }

    // Sends the text as a data request and parses what comes back. The check is an EXPECT because
    // an ASSERT cannot be used in a function that returns a value. On a failed transfer the reader
    // still runs, on whatever bytes there are.
    PlaceSearchReply Search(const std::string& text, std::size_t maxCount = 50)
    {
        const Fetched fetched = Fetch(server_->Url("/"), kTransferDataRequest, text);
        EXPECT_EQ(fetched.result, kTransferData) << LastMessageText();
        return ReadPlaceSearchReply(fetched.bytes, maxCount);
    }
};

TEST_F(PlaceSearchServerTest, NamedServiceFindsTheCitiesOfTheSampleDatabase)
{
    // LIKE with '%' on both sides finds the text anywhere in the name. The sort order belongs to
    // the expectation, since the places are compared with the rows by index.
    const QJsonObject expected = dataserver::SqliteRows(dataserver::SampleDatabase(),
        "SELECT name, latitude, longitude FROM cities WHERE name LIKE '%par%' ORDER BY population DESC, "
        "name");
    const QJsonArray rows = expected["rows"].toArray();
    // With fewer than two rows the order would not be tested.
    ASSERT_GE(rows.size(), 2);

    const PlaceSearchReply reply = Search(*NamedPlaceSearchText(NamedService(), "par", 50, "1.0"));
    ASSERT_EQ(reply.places.size(), static_cast<std::size_t>(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const QJsonArray row = rows[i].toArray();
        // A city is a point, so south equals north and west equals east. In the search with limit
        // 3 that follows, the reader would take up to 50, so the three places show that the server
        // did the limiting.
        EXPECT_EQ(reply.places[i].name, row[0].toString().toStdString());
        EXPECT_EQ(reply.places[i].south, row[1].toDouble());
        EXPECT_EQ(reply.places[i].north, row[1].toDouble());
        EXPECT_EQ(reply.places[i].west, row[2].toDouble());
        EXPECT_EQ(reply.places[i].east, row[2].toDouble());
    }
    // The limit goes to the server.
    EXPECT_EQ(Search(*NamedPlaceSearchText(NamedService(), "a", 3, "1.0"), 50).places.size(), 3u);
}

TEST_F(PlaceSearchServerTest, HostileSearchTextsFindNothingOrThemselves)
{
    // Read as LIKE wildcards, "%" and "_" would match cities, so an empty answer shows that they
    // are searched for as plain characters. The quotes and the backslash must likewise stay part
    // of the text.
    for (const char* text : {"%", "_", "' OR 1=1 --", "\\", "x'); DROP TABLE cities; --"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(Search(*NamedPlaceSearchText(NamedService(), text, 50, "1.0")).places.empty());
    }
    // Run after the DROP TABLE text, this shows that the table is still there. The name also has
    // to survive the way into the stored code page and back.
    EXPECT_EQ(Names(Search(*NamedPlaceSearchText(NamedService(), "S\xc3\xa3o Paulo", 50, "1.0"))),
        std::vector<std::string> {"S\xc3\xa3o Paulo"});
}

TEST_F(PlaceSearchServerTest, StandardServiceFindsByPlaceAndCountryOrByLine)
{
    // The region is filled in because a query without a line needs all three texts. "any" does not
    // keep the cities from being found.
    const PlaceSearchReply byPlace
        = Search(*StandardPlaceSearchText(NamedService(), {"San", "US", "any", ""}, 50, "1.0"));
    // Without a place the loop below would check nothing and the test would pass.
    ASSERT_FALSE(byPlace.places.empty());
    for (const PlaceSearchResult& place : byPlace.places)
        EXPECT_THAT(place.name, ::testing::HasSubstr("San"));
    EXPECT_EQ(Names(Search(*StandardPlaceSearchText(NamedService(), {"", "", "", "Paris"}, 50, "1.0"))),
        std::vector<std::string> {"Paris"});
}

// The transfer itself succeeds, because the server answers with a document that describes the
// error. The reader gets no place from it, so a caller that looks at the places alone cannot tell
// this from a search without hits.
TEST_F(PlaceSearchServerTest, UnknownTableGivesAnErrorDocument)
{
    CAccessEntry service = NamedService();
    service.SetFirstQueryText("nowhere");
    const Fetched fetched
        = Fetch(server_->Url("/"), kTransferDataRequest, *NamedPlaceSearchText(service, "Paris", 5, "1.0"));
    EXPECT_EQ(fetched.result, kTransferData);
    EXPECT_TRUE(ReadPlaceSearchReply(fetched.bytes, 10).places.empty());
}

} // namespace
