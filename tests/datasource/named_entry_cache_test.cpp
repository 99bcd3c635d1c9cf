// The catalogue cache against the data server: every level as SQLite's schema of the served
// databases has it, each level fetched once while the cache is allowed, refreshes that keep
// what is still listed; and, from scripted replies, the levels' bad-reply messages.
#include "datasource/catalog/named_entry_cache.h"
#include "datasource/protocol/sql_text.h"
#include "tests/datasource/data_server_session.h"

#include <QJsonArray>

#include <fstream>
#include <map>

namespace {

using namespace testsupport;
using Names = std::vector<std::string>;

// A null list gives no names, so a failed fetch looks like an empty one here. Tests that must tell
// the two apart check the pointer itself. The order of the list is kept, and the comparisons
// depend on it.
template <class Entry> Names NamesOf(const CEntryList<Entry>* entries)
{
    Names names;
    if (entries)
        for (const auto& entry : *entries)
            names.push_back(entry->GetName());
    return names;
}

// The cache under test belongs to the session of the inherited DataServerSession, so its state
// starts anew with each test. The expected names are read from the database files directly, not
// through the cache.
class NamedEntryCacheTest : public ::testing::Test, protected DataServerSession {
protected:
    CNamedEntryCache& Cache() { return session_.Catalogue(); }
    std::filesystem::path Database(const std::string& source) const
    {
        // Anything but "odd" falls through to the sample database, so a new served source needs
        // its own case here.
        return source == "odd" ? OddDatabase() : dataserver::SampleDatabase();
    }
    // Sorting by rowid gives the order in which the schema lists its objects. The callers compare
    // whole lists, so the server has to list tables and views in that order too. Indexes and
    // triggers are left out by the type filter.
    Names SchemaTables(const std::string& source) const
    {
        Names names;
        for (const QJsonValue& row : dataserver::SqliteRows(Database(source),
                 "SELECT name FROM sqlite_schema WHERE type IN ('table', 'view') ORDER BY rowid")["rows"]
                                         .toArray())
            names.push_back(row.toArray()[0].toString().toStdString());
        return names;
    }
    std::size_t Fetches() const { return app_.frame.fetches.size(); }
};

// Walks down from the sources through the tables to the columns, then asks for the flat list of
// qualified names and expects it to agree with the walk.
TEST_F(NamedEntryCacheTest, EveryLevelAsSqlitesSchemaHasIt)
{
    AnswerLogin();
    const std::string server = Location();
    EXPECT_EQ(NamesOf(Cache().FetchChildren(true, server)), (Names {"odd", "sample"}));
    // Filled in the order of the walk, source by source and table by table, as in "sample\cities",
    // because the pair list is compared with it element by element at the end.
    Names qualified;
    for (const std::string source : {"odd", "sample"}) {
        const Names tables = SchemaTables(source);
        EXPECT_EQ(NamesOf(Cache().FetchChildList(true, server, source)), tables);
        for (const std::string& table : tables) {
            qualified.push_back(source + "\\" + table);
            const std::vector<CCatalogListingRecord>* columns
                = Cache().FetchChildCatalogue(true, server, source, table);
            // The pointer is dereferenced below, so a missing list must end the test, and the
            // table name tells which one failed.
            ASSERT_TRUE(columns) << table;
            const QJsonArray info = dataserver::SqliteRows(Database(source),
                "SELECT name, type FROM pragma_table_info(" + QuoteSqlText(table) + ")")["rows"]
                                        .toArray();
            // The loop below indexes both lists with one counter, so unequal sizes have to stop
            // the test first.
            ASSERT_EQ(columns->size(), static_cast<std::size_t>(info.size())) << table;
            for (std::size_t i = 0; i < columns->size(); ++i) {
                EXPECT_EQ((*columns)[i].name, info[qsizetype(i)].toArray()[0].toString().toStdString());
                EXPECT_EQ((*columns)[i].typeName, info[qsizetype(i)].toArray()[1].toString().toStdString());
            }
        }
    }
    const std::vector<std::string>* pairs = Cache().FetchPairList(true, server);
    ASSERT_TRUE(pairs);
    EXPECT_EQ(*pairs, qualified);
    // One login serves all the requests of the walk.
    EXPECT_EQ(host_.CredentialPrompts().size(), 1u);
    EXPECT_TRUE(messages_.Shown().empty());
}

TEST_F(NamedEntryCacheTest, EachLevelIsFetchedOnceWhileTheCacheIsAllowed)
{
    AnswerLogin();
    const std::string server = Location();
    // Asks for each of the four levels once and returns the address of the column list, which the
    // checks below use to see whether the same list object is still in place.
    auto walk = [&] {
        Cache().FetchPairList(true, server);
        Cache().FetchChildren(true, server);
        Cache().FetchChildList(true, server, "sample");
        return Cache().FetchChildCatalogue(true, server, "sample", "cities");
    };
    const auto* columns = walk();
    ASSERT_TRUE(columns);
    const std::size_t fetched = Fetches(); // the login and four levels
    EXPECT_EQ(fetched, 5u);
    // The same address means that the list was neither fetched nor rebuilt.
    EXPECT_EQ(walk(), columns);
    // Letter case does not matter in any name.
    EXPECT_EQ(Cache().FetchChildCatalogue(true, "HTTP" + server.substr(4), "SAMPLE", "Cities"), columns);
    // Still five after the second walk and after the lookup with other letter case, in which the
    // first four characters, "http", were replaced by "HTTP".
    EXPECT_EQ(Fetches(), fetched);
    // With the cache not allowed, the level asked for is fetched again, and just that one: the
    // count goes from 5 to 6. The list is refreshed in place, so pointers handed out earlier still
    // point to it.
    EXPECT_EQ(Cache().FetchChildCatalogue(false, server, "sample", "cities"), columns);
    EXPECT_EQ(Fetches(), fetched + 1);
}

TEST_F(NamedEntryCacheTest, ARefreshKeepsTheLowerLevelsOfWhatIsStillListed)
{
    AnswerLogin();
    const std::string server = Location();
    const auto* tables = Cache().FetchChildList(true, server, "sample");
    ASSERT_TRUE(tables);
    // The address of the third table's entry is kept to see later whether the refresh of the level
    // above replaced the object.
    const CCatalogEntry* cities = (*tables)[2].get();
    const std::size_t fetched = Fetches();
    // Refreshes the list of sources, one level above the tables that are already held.
    const auto* sources = Cache().FetchChildren(false, server);
    EXPECT_EQ(NamesOf(sources), (Names {"odd", "sample"}));
    EXPECT_EQ(Fetches(), fetched + 1);
    // The refreshed list still has "sample", so its tables are answered from the cache, in the
    // same list and with the same entries, and the fetch count stays where the refresh left it.
    EXPECT_EQ(Cache().FetchChildList(true, server, "sample"), tables);
    EXPECT_EQ((*tables)[2].get(), cities);
    EXPECT_EQ(Fetches(), fetched + 1);
}

// AnswerLogin is not called here, so the credential prompt is cancelled. Not even a login request
// goes out after that, and the caller gets null.
TEST_F(NamedEntryCacheTest, ACancelledLoginSendsNothing)
{
    EXPECT_EQ(Cache().FetchChildren(true, Location()), nullptr);
    EXPECT_EQ(Fetches(), 0u);
    EXPECT_EQ(host_.CredentialPrompts().size(), 1u);
}

TEST_F(NamedEntryCacheTest, ARefusedRequestLeavesTheCachedLevel)
{
    AnswerLogin();
    const std::string server = Location();
    // The source exists and the table does not, so the refusal comes from the server and not from
    // a failed connection.
    EXPECT_EQ(Cache().FetchChildCatalogue(true, server, "sample", "no such table"), nullptr);
    // The server's error document has been shown by the fetch.
    ASSERT_EQ(messages_.Shown().size(), 1u);
    EXPECT_NE(messages_.Shown()[0].caption.find("1003"), std::string::npos) << messages_.Shown()[0].caption;
    // The refusal below "sample" must not spoil the source itself: its tables can still be listed.
    const auto* tables = Cache().FetchChildList(true, server, "sample");
    EXPECT_EQ(NamesOf(tables), SchemaTables("sample"));
    // Another location, with the cache not allowed, gives null rather than the tables just listed
    // for the first one.
    EXPECT_EQ(Cache().FetchChildList(false, "http://127.0.0.1:1/data", "sample"), nullptr);
}

// A main frame that answers each request kind with a text of the test's.
class ScriptedFrame : public fakes::FakeMainFrame {
public:
    explicit ScriptedFrame(std::filesystem::path folder)
        : folder_(std::move(folder))
    {
    }
    // The keyword is the body up to the first '&', or the whole body if there is none. Every
    // request succeeds as a transfer, so a failure in these tests can come only from what the
    // reply says.
    int FetchToLocalFile(const std::string&, std::string& localFile, bool& temporary,
        std::span<const std::uint8_t> body, int) override
    {
        const std::string text(body.begin(), body.end());
        const std::string keyword = text.substr(0, text.find('&'));
        ++asked[keyword];
        // The running number gives each reply a file of its own, so a later request does not
        // overwrite an earlier reply.
        localFile = (folder_ / ("reply" + std::to_string(count_++))).string();
        temporary = true;
        // Binary mode keeps line ends and zero bytes as scripted. A keyword without a script gets
        // an empty file. The stream is a temporary, so the file is closed before the function
        // returns.
        std::ofstream(localFile, std::ios::binary) << replies[keyword];
        return 0;
    }
    // The length is given because the text starts with a zero byte; without it the string would
    // come out empty.
    std::map<std::string, std::string> replies {{"LOGIN", std::string("\0\0\0\0\0\1", 6)}};
    std::map<std::string, int> asked;

private:
    std::filesystem::path folder_;
    int count_ = 0;
};

class ScriptedCatalogueTest : public ::testing::Test {
protected:
    ScriptedCatalogueTest() { host_.AnswerCredentials(std::pair<std::string, std::string>("u", "p")); }
    class App : public IMapApp {
    public:
        explicit App(std::filesystem::path folder)
            : frame(std::move(folder))
        {
        }
        IMainFrame* GetMainFrame() override { return &frame; }
        bool GetVersionString(const std::string&, std::string&) override { return false; }
        ScriptedFrame frame;
    };

    // The order of the members matters: the host and the app take the scratch folder's path, the
    // services point to the app, and the cache reference is bound to the session. Destruction runs
    // the other way, so the session goes while the services still exist.
    ScratchDir scratch_;
    CFakeTransferHost host_ {scratch_.Path()};
    CScriptedMessageSink messages_;
    App app_ {scratch_.Path()};
    ScopedMapModelServices services_ {MapModelServices {&app_, nullptr, nullptr}};
    CDataSourceSession session_;
    CNamedEntryCache& cache_ = session_.Catalogue();
    const std::string server_ = "http://server/";
};

TEST_F(ScriptedCatalogueTest, ARefreshDropsWhatIsNoLongerListed)
{
    // The replies mix letter case in the keyword line, "\r\n" with "\n", and a last line without
    // an end; all of them must be read.
    app_.frame.replies["SOURCES"] = "sources\na\nb\n";
    app_.frame.replies["TABLES"] = "Tables\nt1\r\nt2";
    ASSERT_EQ(NamesOf(cache_.FetchChildren(true, server_)), (Names {"a", "b"}));
    const auto* aTables = cache_.FetchChildList(true, server_, "a");
    EXPECT_EQ(NamesOf(aTables), (Names {"t1", "t2"}));
    // "A" matches the cached "a", which keeps its old spelling and its tables. The empty line is
    // passed over, "b" goes, and the order is that of the new reply.
    app_.frame.replies["SOURCES"] = "SOURCES\nc\n\nA\n";
    EXPECT_EQ(NamesOf(cache_.FetchChildren(false, server_)), (Names {"c", "a"}));
    EXPECT_EQ(cache_.FetchChildList(true, server_, "a"), aTables);
    EXPECT_EQ(app_.frame.asked["TABLES"], 1);
    // Asking for the tables of the dropped "b" sends a request, and its success puts "b" back at
    // the end of the sources.
    cache_.FetchChildList(true, server_, "b");
    EXPECT_EQ(app_.frame.asked["TABLES"], 2);
    EXPECT_EQ(NamesOf(cache_.FetchChildren(true, server_)), (Names {"c", "a", "b"}));
}

TEST_F(ScriptedCatalogueTest, ABadReplyShowsTheMessageOfItsLevelAndKeepsTheCache)
{
    app_.frame.replies["SOURCES"] = "SOURCES\nkept\n";
    ASSERT_TRUE(cache_.FetchChildren(true, server_));
    // The four fetches return pointers to different types, so they are reduced to const void* to
    // fit in one table.
    struct Case {
        std::string keyword;
        int message;
        std::function<const void*()> fetch;
    } cases[] = {
        {"OBJECTS", kMsgBadQualifiedNames, [&] { return cache_.FetchPairList(false, server_); }},
        {"SOURCES", kMsgBadDataSources, [&] { return cache_.FetchChildren(false, server_); }},
        {"TABLES", kMsgBadTables, [&] { return cache_.FetchChildList(false, server_, "kept"); }},
        {"COLUMNS", kMsgBadColumns, [&] { return cache_.FetchChildCatalogue(false, server_, "kept", "t"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        // Three ways to be wrong: an empty reply, another keyword (for TABLES, one that lacks just
        // the last letter), and the right keyword on the second line instead of the first.
        for (const std::string& reply : {std::string(), std::string("TABLE\nx\n"), "\n" + c.keyword + "\n"}) {
            app_.frame.replies[c.keyword] = reply;
            messages_.Clear();
            EXPECT_EQ(c.fetch(), nullptr);
            EXPECT_EQ(messages_.ShownIds(), std::vector<int> {c.message});
        }
    }
    // The scripted SOURCES reply is still a bad one, so "kept" can come only from the cache.
    EXPECT_EQ(NamesOf(cache_.FetchChildren(true, server_)), (Names {"kept"}));
}

TEST_F(ScriptedCatalogueTest, QualifiedNamesAndColumnsFromTheirLines)
{
    // The first field of a line is the source and each further one a table: "A\tB\tC" gives two
    // names. "D" has no table and "\tE" no source, so neither gives a name, and the empty field in
    // "F\t\tG" is skipped.
    app_.frame.replies["OBJECTS"] = "objects\nA\tB\tC\nD\n\tE\nF\t\tG";
    // A column line needs six fields. "short" has five and is dropped, yet the line after it is
    // still read.
    app_.frame.replies["COLUMNS"]
        = "COLUMNS\nid\t4\tINTEGER\t0\t0\t0\nshort\t1\tCHAR\t1\t2\nname\t12\tVARCHAR(9)\t9\t0\t1";
    const std::vector<std::string>* pairs = cache_.FetchPairList(true, server_);
    ASSERT_TRUE(pairs);
    EXPECT_EQ(*pairs, (Names {"A\\B", "A\\C", "F\\G"}));
    const auto* columns = cache_.FetchChildCatalogue(true, server_, "s", "t");
    ASSERT_TRUE(columns);
    EXPECT_EQ(*columns,
        (std::vector<CCatalogListingRecord> {
            {"id", 4, "INTEGER", {0, 0, 0}}, {"name", 12, "VARCHAR(9)", {9, 0, 1}}}));
}

// A name the stored code page cannot hold is not sent (it would name something else); the
// message says which name it is instead of blaming the server's reply.
TEST_F(ScriptedCatalogueTest, ANameTheCodePageCannotHoldIsNamedAndNotSent)
{
    // Both replies are good ones, so a null result below can come only from the name.
    app_.frame.replies["TABLES"] = "TABLES\nt\n";
    app_.frame.replies["COLUMNS"] = "COLUMNS\nid\t4\tINTEGER\t0\t0\t0\n";
    const std::string tokyo = "\xe6\x9d\xb1\xe4\xba\xac"; // two CJK characters
    struct Case {
        const char* what;
        std::function<const void*()> fetch;
        int message;
    } cases[] = {
        {"tables of a source", [&] { return cache_.FetchChildList(false, server_, tokyo); }, 61222},
        {"columns of a source", [&] { return cache_.FetchChildCatalogue(false, server_, tokyo, "t"); },
            61222},
        {"columns of a table", [&] { return cache_.FetchChildCatalogue(false, server_, "s", tokyo); }, 61223},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages_.Clear();
        app_.frame.asked.clear();
        EXPECT_EQ(c.fetch(), nullptr);
        EXPECT_EQ(messages_.ShownIds(), std::vector<int> {c.message});
        ASSERT_EQ(messages_.Shown().size(), 1u);
        EXPECT_NE(messages_.Shown()[0].text.find(tokyo), std::string::npos) << messages_.Shown()[0].text;
        // LOGIN is left out of the sum, since it carries none of the names under test.
        EXPECT_EQ(app_.frame.asked["TABLES"] + app_.frame.asked["COLUMNS"], 0);
    }
    // Characters of the code page go through.
    messages_.Clear();
    EXPECT_NE(cache_.FetchChildCatalogue(false, server_, "Caf\xc3\xa9", "t\xc3\xa4"), nullptr);
    EXPECT_TRUE(messages_.Shown().empty());
}

} // namespace
