/*
 * Feeds CQueryResultSet with replies built byte by byte, so that good, cut and contradictory data
 * can be tried without a server. Bytes writes the header, the columns and then the values row by
 * row; the fixture's Open puts them in a file and opens it. Reading goes forward only: MoveNext
 * leads to a row, and each get then takes the next value of it. HasDataError tells a broken reply
 * from the ordinary end of the rows. The last test lets the set fetch its reply itself, through a
 * function it is given.
 */
#include "datasource/protocol/query_result_set.h"
#include "platform/locale/locale_guard.h"
#include "tests/datasource/result_set_bytes.h"
#include "tests/main/test_support.h"
#include "tests/mapmodel/fake_services.h"

#include <gtest/gtest.h>

namespace {

using resultset::Bytes;
using testsupport::ScratchDir;

class QueryResultSetTest : public ::testing::Test {
protected:
    // A result set over the bytes, opened as a reply.
    std::unique_ptr<CQueryResultSet> Open(const Bytes& reply, bool expectOpen = true)
    {
        // A new name for each reply, since a test may hold several sets at once.
        const std::string file = (dir_ / ("reply" + std::to_string(count_++))).string();
        testsupport::WriteBytes(file, reply.bytes);
        auto set = std::make_unique<CQueryResultSet>();
        // A set that refused its reply is returned too, so that the tests can check how it answers
        // afterwards.
        EXPECT_EQ(set->Open(file), expectOpen);
        return set;
    }

    ScratchDir dir_;
    fakes::FakeHost host_ {dir_.Path()};
    int count_ = 0;
};

// Puts the answer and the text into one string for comparing. "(unchanged)" would appear only if
// the set answered true without writing a text.
std::string Text(CQueryResultSet& set)
{
    std::string text = "(unchanged)";
    return set.GetValueText(text) ? text : "(false)";
}

TEST_F(QueryResultSetTest, ReadsEveryColumnTypeAsText)
{
    Bytes b;
    b.Header(1, 14)
        .Column("vc", 12)
        .Column("c", 1)
        .Column("lvc", -1)
        .Column("num", 2)
        .Column("dec", 3)
        .Column("i", 4)
        .Column("si", 5)
        .Column("f", 6)
        .Column("r", 7)
        .Column("d", 8)
        .Column("date", 9)
        .Column("time", 10)
        .Column("ts", 11)
        .Column("last", 4);
    b.Present().String("caf\xE9");
    b.Present().String("ab");
    b.Present().String(std::string(300, 'L'));
    b.Present().String("1234.50");
    b.Present().String("-0.125");
    // Written as a subtraction because 2147483648 does not fit an int, so the smallest int cannot
    // be written as one literal.
    b.Present().U32(static_cast<std::uint32_t>(-2147483647 - 1));
    b.Present().U16(0x8000); // -32768
    b.Present().Real64(2.5);
    b.Present().Real32(0.1f);
    b.Present().Real64(-1e-7);
    b.Present().U16(2024).U16(2).U16(29);
    b.Present().U16(7).U16(5).U16(9);
    // Six 16-bit fields from year to second and then a 32-bit fraction. The expected text ends at
    // the seconds, so the fraction is dropped.
    b.Present().U16(1999).U16(12).U16(31).U16(23).U16(59).U16(58).U32(500000000);
    b.Present().U32(77);
    auto set = Open(b);
    ASSERT_EQ(set->GetRowCount(), 1);
    ASSERT_EQ(set->GetColumns()->size(), 14u);
    EXPECT_EQ((*set->GetColumns())[2].type, -1);
    EXPECT_EQ((*set->GetColumns())[2].attributes, (std::array<std::int32_t, 3> {1, 2, 3}));
    EXPECT_TRUE((*set->GetColumns())[2].typeName.empty());
    ASSERT_TRUE(set->MoveNext());
    // Joins the list below through c_str(), because the elements of a braced list must all have
    // one type for it to be deduced. The 32-bit 0.1 must print as "0.1" without the digits a
    // widened float would show, and -1e-7 without an exponent.
    const std::string longText(300, 'L');
    for (std::string expected : {"caf\xC3\xA9", "ab", longText.c_str(), "1234.50", "-0.125", "-2147483648",
             "-32768", "2.5", "0.1", "-0.0000001", "2024-02-29", "07:05:09", "1999-12-31 23:59:58", "77"})
        EXPECT_EQ(Text(*set), expected);
    EXPECT_EQ(Text(*set), "(false)"); // past the last column
    EXPECT_FALSE(set->MoveNext());
    EXPECT_FALSE(set->HasDataError());
}

TEST_F(QueryResultSetTest, ReadsNumbersAsDoublesAndRefusesBadText)
{
    Bytes b;
    b.Header(1, 10)
        .Column("a", 2)
        .Column("b", 12)
        .Column("c", 12)
        .Column("d", 12)
        .Column("e", 4)
        .Column("f", 5)
        .Column("g", 7)
        .Column("h", 9)
        .Column("i", 12)
        .Column("j", 8);
    // Spaces around the number are accepted. The three texts that follow, trailing letters, "nan"
    // and the empty text, are refused.
    b.Present().String(" 1234.5 ");
    b.Present().String("12abc");
    b.Present().String("nan");
    b.Present().String("");
    b.Present().U32(static_cast<std::uint32_t>(-5));
    // Sixteen set bits are a signed value, so -1 is expected and not 65535.
    b.Present().U16(0xFFFF);
    b.Present().Real32(1.5f);
    b.Present().U16(2024).U16(1).U16(5);
    b.Present().String("1e999");
    b.Present().Real64(-3.25);
    // The user's locale must not matter for the texts of numbers.
    CLocaleGuard german("de_DE.UTF-8", LC_NUMERIC);
    // The guard stays in force to the end of the test, so both opening and reading happen under a
    // locale that writes the decimal point as a comma.
    auto set = Open(b);
    ASSERT_TRUE(set->MoveNext());
    double v = 99;
    EXPECT_TRUE(set->GetValueDouble(v));
    EXPECT_EQ(v, 1234.5);
    // A refused value must leave the caller's variable alone, hence the 99 that is set again
    // before each try. The value is still used up, or the -5 after the three texts would not be
    // reached.
    for (int i = 0; i < 3; ++i) {
        v = 99;
        EXPECT_FALSE(set->GetValueDouble(v)) << i;
        EXPECT_EQ(v, 99) << i;
    }
    EXPECT_TRUE(set->GetValueDouble(v));
    EXPECT_EQ(v, -5);
    EXPECT_TRUE(set->GetValueDouble(v));
    EXPECT_EQ(v, -1);
    EXPECT_TRUE(set->GetValueDouble(v));
    EXPECT_EQ(v, 1.5);
    EXPECT_FALSE(set->GetValueDouble(v)); // a date is no number, but it is consumed
    EXPECT_FALSE(set->GetValueDouble(v)); // beyond the doubles
    EXPECT_TRUE(set->GetValueDouble(v));
    EXPECT_EQ(v, -3.25);
    EXPECT_FALSE(set->HasDataError());
}

TEST_F(QueryResultSetTest, NullValuesCarryTheirPayloadAndAnswerFalse)
{
    Bytes b;
    b.Header(2, 3).Column("t", 12).Column("ts", 11).Column("n", 4);
    // A NULL is followed by as many bytes as a present value would have: a whole string, or 16
    // bytes for the timestamp. If they were not skipped, the 1 at the end of the row would be read
    // from the wrong place.
    b.Null().String("ignored").Null().U16(1).U16(2).U16(3).U16(4).U16(5).U16(6).U32(7).Present().U32(1);
    b.Present().String("x").Null().U64(0).U64(0).Null().U32(0);
    auto set = Open(b);
    ASSERT_TRUE(set->MoveNext());
    // Shows that a NULL leaves the caller's text as it was.
    std::string text = "kept";
    EXPECT_FALSE(set->GetValueText(text));
    EXPECT_EQ(text, "kept");
    double v = 0;
    EXPECT_FALSE(set->GetValueDouble(v));
    EXPECT_EQ(Text(*set), "1");
    ASSERT_TRUE(set->MoveNext());
    EXPECT_EQ(Text(*set), "x");
    EXPECT_EQ(Text(*set), "(false)");
    EXPECT_EQ(Text(*set), "(false)");
    EXPECT_FALSE(set->HasDataError());
    EXPECT_FALSE(set->MoveNext());
}

TEST_F(QueryResultSetTest, ValuesLeftUnreadAreSkippedByMoveNext)
{
    Bytes b;
    b.Header(3, 4).Column("k", 12).Column("ts", 11).Column("s", -1).Column("r", 8);
    for (int row = 0; row < 3; ++row) {
        b.Present().String("key" + std::to_string(row));
        b.Present().U16(2000).U16(1).U16(1).U16(0).U16(0).U16(0).U32(0);
        // The strings are 200, 201 and 202 long, so MoveNext has to read each length to find the
        // next row; a fixed step would miss it.
        b.Present().String(std::string(200 + row, 's'));
        b.Present().Real64(row);
    }
    auto set = Open(b);
    std::vector<std::string> keys;
    // Just the first of four columns is read, and the other three are left for the next MoveNext
    // to pass over.
    while (set->MoveNext())
        keys.push_back(Text(*set));
    EXPECT_EQ(keys, (std::vector<std::string> {"key0", "key1", "key2"}));
    EXPECT_FALSE(set->HasDataError());
}

TEST_F(QueryResultSetTest, WithoutRowsTheFirstMoveSucceedsAndNothingIsRead)
{
    Bytes b;
    b.Header(0, 1).Column("name", 12);
    auto set = Open(b);
    EXPECT_EQ(set->GetRowCount(), 0);
    EXPECT_EQ(Text(*set), "(false)"); // before the first row
    // A true answer is therefore no proof that there is a row. Callers have to look at the row
    // count or at the result of the read.
    EXPECT_TRUE(set->MoveNext());
    EXPECT_EQ(Text(*set), "(false)");
    EXPECT_FALSE(set->MoveNext());
    EXPECT_FALSE(set->HasDataError());
}

TEST_F(QueryResultSetTest, AnUnknownColumnTypeEndsTheRead)
{
    // How many bytes a value takes follows from its type. With an unknown one the start of the
    // next value cannot be found, so the set must give up, although the bytes here would make
    // sense as integers.
    for (int type : {0, -5, -6, 13, 99, -7}) {
        Bytes b;
        b.Header(2, 3).Column("a", 4).Column("odd", type).Column("c", 4);
        b.Present().U32(1).Present().U32(2).Present().U32(3);
        b.Present().U32(4).Present().U32(5).Present().U32(6);
        auto set = Open(b);
        ASSERT_TRUE(set->MoveNext());
        EXPECT_EQ(Text(*set), "1");
        EXPECT_EQ(Text(*set), "(false)") << type;
        EXPECT_TRUE(set->HasDataError());
        EXPECT_EQ(Text(*set), "(false)");
        // The second row lies behind the unknown value and cannot be reached.
        EXPECT_FALSE(set->MoveNext());
    }
    // Skipping it ends the read too.
    Bytes b;
    b.Header(2, 2).Column("odd", 0).Column("b", 4);
    b.Present().U32(1).Present().U32(2).Present().U32(3).Present().U32(4);
    auto set = Open(b);
    ASSERT_TRUE(set->MoveNext());
    EXPECT_FALSE(set->MoveNext());
    EXPECT_TRUE(set->HasDataError());
}

TEST_F(QueryResultSetTest, AReplyCutAnywhereIsADataErrorAndNeverReadOnward)
{
    Bytes whole;
    whole.Header(2, 3).Column("name", 12).Column("when", 11).Column("n", 8);
    whole.Present().String(std::string(130, 'a')).Present().U64(1).U64(2).Present().Real64(1);
    whole.Present().String("b").Null().U64(0).U64(0).Present().Real64(2);
    // Eight bytes, then 15 for each of three columns, and the names "name", "when" and "n" with 4,
    // 4 and 1: 62 in all.
    const std::size_t headerEnd = 8 + 3 * (1 + 14) + 4 + 4 + 1;
    // The least two rows can take: each value has two bytes in front, then one for an empty
    // string, 16 for the timestamp and 8 for the double. That is 31 a row and 62 together.
    const std::size_t smallestRows = 2 * ((2 + 1) + (2 + 16) + (2 + 8));
    for (std::size_t cut = 0; cut < whole.bytes.size(); ++cut) {
        Bytes part;
        part.bytes.assign(whole.bytes.begin(), whole.bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        // Opening checks the size against this minimum, so cuts from byte 124 on are accepted at
        // first and must be noticed while reading.
        auto set = Open(part, cut >= headerEnd + smallestRows);
        SCOPED_TRACE(cut);
        int values = 0;
        while (set->MoveNext()) {
            std::string text;
            for (int i = 0; i < 3; ++i)
                values += set->GetValueText(text) ? 1 : 0;
        }
        // The whole reply has five values that are not NULL. Any cut takes at least the last byte
        // of the final double, so four is the most that can be read.
        EXPECT_LT(values, 5);
        // A refused reply has no columns and is finished with; one that was opened must report the
        // error by the end of the loop.
        if (set->GetColumns())
            EXPECT_TRUE(set->HasDataError());
    }
}

TEST_F(QueryResultSetTest, MoreRowsOrColumnsThanTheReplyHoldsAreRefusedAtOnce)
{
    Bytes rows;
    // The header claims 65535 rows and a single value follows. The claim is refused on opening,
    // before a caller could rely on the count.
    rows.Header(65535, 1).Column("n", 4).Present().U32(1);
    auto set = Open(rows, false);
    EXPECT_FALSE(set->MoveNext());
    EXPECT_EQ(set->GetRowCount(), 0);
    EXPECT_EQ(set->GetColumns(), nullptr);

    Bytes columns;
    columns.Header(1, 65535).Column("n", 4).Present().U32(1);
    Open(columns, false);

    Bytes longString;
    longString.Header(1, 1).Column("s", 12).Present();
    // Where the length of the string stands, the reply has 200 and then 65535, with one 'x' after
    // it. Opening accepts this, as a short string would fit, and the error shows when the value is
    // read.
    longString.bytes.push_back(200);
    longString.U16(65535).bytes.push_back('x');
    auto cut = Open(longString);
    ASSERT_TRUE(cut->MoveNext());
    EXPECT_EQ(Text(*cut), "(false)");
    EXPECT_TRUE(cut->HasDataError());

    Bytes nothing;
    Open(nothing, false);
}

TEST_F(QueryResultSetTest, RunsItsStatementOnceWhenFirstAsked)
{
    Bytes b;
    b.Header(1, 1).Column("n", 4).Present().U32(42);
    const std::string file = (dir_ / "ran").string();
    testsupport::WriteBytes(file, b.bytes);
    std::vector<std::pair<std::string, std::string>> runs;
    CQueryResultSet set(
        [&](const std::string& source, const std::string& statement) -> std::optional<std::string> {
            runs.push_back({source, statement});
            return file;
        });
    // A source and a statement are both needed. Until then the set answers as if it were empty,
    // and asking early does not stop it from running later.
    EXPECT_FALSE(set.MoveNext()); // nothing to run yet
    set.SetDataSource("sample");
    EXPECT_EQ(set.GetRowCount(), 0);
    set.SetStatement("SELECT 42");
    // Setting the statement sends nothing; the row count asked for next is what starts the run.
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(set.GetRowCount(), 1);
    ASSERT_TRUE(set.MoveNext());
    EXPECT_EQ(Text(set), "42");
    // Three different questions were asked of the set, and the statement ran once, with the source
    // and the text as they were set.
    EXPECT_EQ(runs, (std::vector<std::pair<std::string, std::string>> {{"sample", "SELECT 42"}}));

    int failures = 0;
    CQueryResultSet failing([&](const std::string&, const std::string&) -> std::optional<std::string> {
        ++failures;
        return std::nullopt;
    });
    failing.SetDataSource("sample");
    failing.SetStatement("SELECT 1");
    // The failure is remembered: the two questions after this one get their answers without
    // another run.
    EXPECT_FALSE(failing.EnsureLoaded());
    EXPECT_FALSE(failing.MoveNext());
    EXPECT_EQ(failing.GetColumns(), nullptr);
    EXPECT_EQ(failures, 1); // a failed statement is not sent again
}

} // namespace
