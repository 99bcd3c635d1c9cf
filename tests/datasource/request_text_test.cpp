/*
 * Checks the steps that turn a data request into bytes for the server, each against results
 * written out by hand. Texts are first quoted for SQL, then DataRequestText joins them with a
 * keyword and the user's fields. The finished text is scrambled by writing it in rows and reading
 * it in columns, and then escaped so that it can travel in a body or behind a location. The tests
 * share no state and can run in any order.
 */
#include "datasource/protocol/request_base.h"
#include "datasource/protocol/request_scrambler.h"
#include "datasource/protocol/request_text.h"
#include "datasource/protocol/sql_text.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// The explicit length is needed because the string contains a zero byte. The char counter runs
// past 127 into the high bytes, so each value occurs once.
std::string AllByteValues()
{
    std::string all(256, '\0');
    std::iota(all.begin(), all.end(), '\0');
    return all;
}

// A lone quote becomes four: two for the doubled quote and two that enclose it. Doubling and
// enclosing as separate steps must give the same text as QuoteSqlText.
TEST(QuoteSqlText, QuotesAreDoubledInsideTheEnclosingQuotes)
{
    struct Case {
        std::string_view text, quoted;
    } cases[] = {
        {"", "''"},
        {"x", "'x'"},
        {"'", "''''"},
        {"it's", "'it''s'"},
        {"''", "''''''"},
        {"a'b'c", "'a''b''c'"},
        {"\xE9t\xE9", "'\xE9t\xE9'"}, // stored bytes above 127 are never quotes
        {"caf\xC3\xA9's", "'caf\xC3\xA9''s'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuoteSqlText(c.text), c.quoted) << c.text;
        EXPECT_EQ(EncloseInSingleQuotes(DoubleSingleQuotes(c.text)), c.quoted);
    }
}

TEST(SqlIdentifier, NamesAreQuotedAsDelimitedIdentifiers)
{
    // An empty optional means the name is refused: empty names, control characters, a zero byte
    // and broken UTF-8. The literal with \x9F is split because the following "e" is a hex digit
    // and would be read as part of the escape.
    struct Case {
        std::string_view name;
        std::optional<std::string> quoted;
    } cases[] = {
        {"cities", "\"cities\""}, {"left", "\"left\""}, // a keyword stays a name
        {"area km2", "\"area km2\""}, {"a\"b", "\"a\"\"b\""},
        {"x\" ; DROP TABLE t; --", "\"x\"\" ; DROP TABLE t; --\""},
        {"Stra\xC3\x9F"
         "e",
            "\"Stra\xC3\x9F"
            "e\""},
        {"", std::nullopt}, {"tab\there", std::nullopt}, {"line\nend", std::nullopt},
        {std::string_view("nul\0", 4), std::nullopt}, {"bad \xC3", std::nullopt}, // not UTF-8
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuoteSqlIdentifier(c.name), c.quoted) << c.name;
        // The check and the quoting must agree on every name, or a name could pass the check and
        // then have no quoted form.
        EXPECT_EQ(IsSqlIdentifier(c.name), c.quoted.has_value()) << c.name;
    }
    // The limit itself is still allowed; one byte more is not.
    EXPECT_TRUE(IsSqlIdentifier(std::string(kMaxSqlIdentifierBytes, 'n')));
    EXPECT_FALSE(IsSqlIdentifier(std::string(kMaxSqlIdentifierBytes + 1, 'n')));
}

// A number needs a digit on at least one side of the point, and an exponent needs digits of its
// own. The whole text must match, so blanks, a decimal comma or anything after the number is
// refused.
TEST(SqlNumberText, OnlyPlainNumbersPass)
{
    for (std::string_view good :
        {"0", "42", "-7", "+3", "2.5", ".5", "5.", "-0.25", "1e5", "1E-3", "6.02e+23"})
        EXPECT_TRUE(IsSqlNumberText(good)) << good;
    for (std::string_view bad : {"", "-", ".", "e5", "1e", "1e+", " 1", "1 ", "1,5", "0x10", "1.2.3", "nan",
             "inf", "1;DROP", "1 OR 1=1", "'1'"})
        EXPECT_FALSE(IsSqlNumberText(bad)) << bad;
}

TEST(ScrambleColumns, WritesRowsAndReadsColumns)
{
    // The rows are abc, def and gh, and the columns read adg, beh and cf.
    EXPECT_EQ(ScrambleColumns("abcdefgh", 3), "adgbehcf"); // the short last row's cell is skipped
    EXPECT_EQ(ScrambleColumns("abcdef", 2), "acebdf");
    EXPECT_EQ(ScrambleColumns("abcdef", 1), "abcdef");
    // As many columns as characters, or more, leave a single row, so the text comes back
    // unchanged. One column does the same.
    EXPECT_EQ(ScrambleColumns("abcdef", 6), "abcdef");
    EXPECT_EQ(ScrambleColumns("abcdef", 10), "abcdef");
    EXPECT_EQ(ScrambleColumns("", 4), "");
    EXPECT_EQ(ScrambleColumns("x", 4), "x");
}

TEST(ScrambleRequestText, IsAPermutationOfTheSameLength)
{
    EXPECT_EQ(ScrambleRequestText(""), "");
    EXPECT_EQ(ScrambleRequestText("x"), "x");
    // Seven columns, then 3 + 10 % 5 = 3 columns.
    EXPECT_EQ(ScrambleColumns(ScrambleColumns("0123456789", 7), 3), ScrambleRequestText("0123456789"));
    // Seven columns turn the rows 0123456 and 789 into 0718293456. Three columns then give the
    // rows 071, 829, 345 and 6, which read down as 0836, 724 and 195.
    EXPECT_EQ(ScrambleRequestText("0123456789"), "0836724195");
    const std::string all = AllByteValues();
    std::string scrambled = ScrambleRequestText(all);
    EXPECT_NE(scrambled, all);
    // Sorting both texts compares them without regard to order: equal results mean that no byte
    // was lost, added or changed.
    std::sort(scrambled.begin(), scrambled.end());
    std::string sorted = all;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(scrambled, sorted);
}

TEST(EncodeParameter, EscapesControlHighAndReservedBytes)
{
    struct Case {
        std::string_view in, out;
    } cases[] = {
        {"", ""},
        {" ", "+"},
        {"a b", "a+b"},
        {"\t", "%09"},
        {std::string_view("\0", 1), "%00"},
        {"\x7F", "%7F"},
        {"\x80\xE9\xFF", "%80%E9%FF"},
        {"%+&=?#/;:@$,\"<>'", "%25%2B%26%3D%3F%23%2F%3B%3A%40%24%2C%22%3C%3E%27"},
        {"AZaz09-_.!~*()[]{}|\\^`", "AZaz09-_.!~*()[]{}|\\^`"},
    };
    CRequestBase request;
    for (const Case& c : cases) {
        std::string text(c.in);
        // The text is encoded in place, so each case works on its own copy.
        request.EncodeParameter(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
    // Every byte value becomes one character or three.
    const std::string all = EncodeRequestBytes(AllByteValues());
    // The sum in brackets is 177 escaped bytes: 32 control characters, 7F, the 128 values from 80
    // up and 16 reserved characters. Each grows by two, which makes 610 characters.
    EXPECT_EQ(all.size(), 256 + 2 * (32 + 1 + 129 + 16 - 1)); // the blank is '+'
    EXPECT_EQ(all.find_first_of(" \x7F"), std::string::npos);
}

TEST(AppendParameter, KeepsTheLimitAndTheSeparators)
{
    CRequestBase request;
    std::string location(4090, 'l');
    // With the separator this would make 4090 + 1 + 6 = 4097 characters. It is refused and the
    // location stays as it was; five characters make 4096 and still fit.
    EXPECT_FALSE(request.AppendParameter(location, "123456"));
    EXPECT_EQ(location.size(), 4090u);
    EXPECT_TRUE(request.AppendParameter(location, "12345"));
    EXPECT_EQ(location, std::string(4090, 'l') + "?12345");

    struct Case {
        std::string_view location, bytes, result;
    } cases[] = {
        {"http://h/p", "a b", "http://h/p?a+b"},
        {"http://h/p?x=1", "y&z", "http://h/p?x=1&y%26z"},
        {"http://h/p?", "y", "http://h/p?y"},
        {"http://h/p", "", "http://h/p"},
    };
    // The first parameter follows '?', later ones '&', and a location already ending in '?' gets
    // no second separator. Empty bytes add nothing, not even the separator.
    for (const Case& c : cases) {
        std::string l(c.location);
        EXPECT_TRUE(request.AppendParameter(l, c.bytes));
        EXPECT_EQ(l, c.result);
    }
}

TEST(DataRequestText, EachKindHasItsKeywordAndParameters)
{
    // The same filled fields serve every kind, so the expected texts also show which fields a kind
    // leaves out. The second field is sent as the table for columns and as the statement for a
    // query.
    DataRequestFields f;
    f.version = "1.0.0";
    f.userName = "ann";
    f.password = "pw";
    f.dataSource = "sample";
    // The quotes inside are doubled when sent, so the value ends in three quotes: two for the
    // inner one and one that closes it.
    f.second = "SELECT 'x'";
    const std::string head = "&program=MapDesk&version=1.0.0&user=ann&password=pw";
    EXPECT_EQ(DataRequestText(DataRequestKind::kLogin, f), "LOGIN" + head);
    EXPECT_EQ(DataRequestText(DataRequestKind::kQualifiedNames, f), "OBJECTS" + head);
    EXPECT_EQ(DataRequestText(DataRequestKind::kDataSources, f), "SOURCES" + head);
    EXPECT_EQ(DataRequestText(DataRequestKind::kTables, f), "TABLES" + head + "&source='sample'");
    EXPECT_EQ(DataRequestText(DataRequestKind::kColumns, f),
        "COLUMNS" + head + "&source='sample'&table='SELECT ''x'''");
    EXPECT_EQ(DataRequestText(DataRequestKind::kQuery, f),
        "QUERY" + head + "&source='sample'&statement='SELECT ''x'''");
}

TEST(DataRequestText, TextsGoInTheStoredCodePage)
{
    DataRequestFields f;
    f.userName = "Jos\xC3\xA9"; // é
    f.password = "\xE2\x82\xAC"; // the euro sign, 0x80 in Windows-1252
    f.dataSource = "Z\xC3\xBCrich"; // ü
    // An unset version still sends its key with nothing behind it.
    EXPECT_EQ(DataRequestText(DataRequestKind::kTables, f),
        "TABLES&program=MapDesk&version=&user=Jos\xE9&password=\x80&source='Z\xFCrich'");

    f.dataSource = "\xE5\x8C\x97\xE4\xBA\xAC"; // no form in Windows-1252
    // One field that cannot be converted makes the whole request fail, so no altered name is ever
    // sent.
    EXPECT_EQ(DataRequestText(DataRequestKind::kTables, f), std::nullopt);
    EXPECT_EQ(DataRequestText(DataRequestKind::kLogin, f).has_value(), true); // the source is not sent
}

} // namespace
