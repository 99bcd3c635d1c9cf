// Request texts through scrambling and encoding, decoded again by the data server's own inverse
// of both (tools/dataserver/protocol.py).
#include "datasource/protocol/request_text.h"
#include "platform/text/stored_text.h"
#include "tests/datasource/data_server_oracle.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>

namespace {

// Takes raw bytes, not valid requests, through the encoder and the server's decoder. Only the
// decoded flag and the text are checked, since the server could not make sense of most of these as
// requests.
TEST(RequestRoundTrip, AnyBytesComeBackFromTheServersDecoder)
{
    // Holds each byte value once, in rising order, so a byte that is lost or altered is visible at
    // its place.
    std::string all(256, '\0');
    std::iota(all.begin(), all.end(), '\0');
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 random(22);
    std::string noise(5000, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    std::vector<std::string> texts = {"", "x", " ", "%", "+", "'", std::string(1, '\0'), "ab", all,
        std::string(all.rbegin(), all.rend()), noise, std::string(70000, 'q')};
    // Every length of a modulus cycle and a transposition width, so each column count is met.
    for (std::size_t n = 2; n < 40; ++n)
        texts.push_back(all.substr(256 - n));
    std::vector<std::string> bodies;
    for (const std::string& text : texts)
        bodies.push_back(dataserver::EncodeBody(text));
    // All bodies go over in one call and come back in the same order, which is what lets the loop
    // below compare by index.
    const std::vector<dataserver::DecodedBody> decoded = dataserver::DecodeBodies(bodies);
    ASSERT_EQ(decoded.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_TRUE(decoded[i].decoded) << i;
        EXPECT_EQ(decoded[i].text, texts[i]) << "text " << i << " of " << texts[i].size() << " bytes";
    }
}

// Builds whole requests from fields and checks that the server's parser splits them into the same
// pieces.
TEST(RequestRoundTrip, TheServerReadsEveryPieceOfEveryKind)
{
    struct Case {
        DataRequestKind kind;
        const char* kindName;
        DataRequestFields fields;
        // These are the values after the server has undone the quoting, so "it's" is expected with
        // its single quote.
        std::vector<std::string> parameters; // stored bytes
    };
    const std::string allStored = [] {
        std::string s;
        for (int c = 1; c < 256; ++c)
            s += static_cast<char>(c);
        return s;
    }();
    // Every stored byte but 0 as UTF-8, so that it comes out of DataRequestText as that byte.
    const std::string allUtf8 = StoredToUtf8(allStored);
    // The values imitate the syntax around them: a password containing "&user=" or "&source='x'"
    // must stay one password, and a statement ending in "&statement='x'" must stay one statement.
    // Kinds without parameters expect an empty list, but an empty data source for the tables still
    // counts as one empty parameter.
    const Case cases[] = {
        {DataRequestKind::kLogin, "login", {"1.0.0", "demo", "demo", "", ""}, {}},
        {DataRequestKind::kLogin, "login", {"", "", "", "", ""}, {}},
        {DataRequestKind::kQualifiedNames, "objects", {"2.1", "ann", "p&user=&password=x", "", ""}, {}},
        {DataRequestKind::kDataSources, "sources", {"1.0.0", "bob", "'", "", ""}, {}},
        {DataRequestKind::kTables, "tables", {"1.0.0", "bob", "pw&source='x'", "it's", ""}, {"it's"}},
        {DataRequestKind::kTables, "tables", {"1.0.0", "bob", "pw", "", ""}, {""}},
        {DataRequestKind::kColumns, "columns", {"1.0.0", "u", "p", "sample", "borders"},
            {"sample", "borders"}},
        {DataRequestKind::kColumns, "columns", {"1.0.0", "u", "p", "'", "''"}, {"'", "''"}},
        {DataRequestKind::kQuery, "query",
            {"1.0.0", "u", "p'", "sample",
                "SELECT name FROM cities WHERE name = 'Xi''an' AND 1 = 1 -- &statement='x'"},
            {"sample", "SELECT name FROM cities WHERE name = 'Xi''an' AND 1 = 1 -- &statement='x'"}},
        {DataRequestKind::kQuery, "query", {"9.9", allUtf8, allUtf8, allUtf8, allUtf8},
            {allStored, allStored}},
    };
    std::vector<std::string> bodies;
    std::vector<std::string> texts;
    for (const Case& c : cases) {
        // The text is kept as well as its encoded body, so that a failure can be placed either in
        // the transport or in the parsing.
        std::optional<std::string> text = DataRequestText(c.kind, c.fields);
        ASSERT_TRUE(text) << c.kindName;
        texts.push_back(*text);
        bodies.push_back(dataserver::EncodeBody(*text));
    }
    const std::vector<dataserver::DecodedBody> decoded = dataserver::DecodeBodies(bodies);
    ASSERT_EQ(decoded.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const dataserver::DecodedBody& d = decoded[i];
        SCOPED_TRACE(i);
        // The pieces mean nothing if the server refused the request, so the test stops here and
        // prints the server's reason.
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_EQ(d.text, texts[i]);
        EXPECT_EQ(d.kind, c.kindName);
        // The server reports stored bytes while the fields are UTF-8, so the fields are converted
        // before they are compared.
        EXPECT_EQ(d.version, *ToStoredExactly(c.fields.version));
        EXPECT_EQ(d.user, *ToStoredExactly(c.fields.userName));
        EXPECT_EQ(d.password, *ToStoredExactly(c.fields.password));
        EXPECT_EQ(d.parameters, c.parameters);
    }
}

} // namespace
