/*
 * Writes replies into scratch files and reads them back, first token by token, then through the
 * readers for qualified names, name lists and column listings. Those readers expect a heading line
 * that fits the request and then take one entry per line. An unusable reply gives nullopt, which
 * is kept apart from the empty list of a reply that has a heading and nothing more.
 */
#include "datasource/protocol/text_list_reply.h"
#include "datasource/protocol/text_token_reader.h"
#include "tests/main/test_support.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using testsupport::ScratchDir;
using Names = std::vector<std::string>;

class TextListTest : public ::testing::Test {
protected:
    // Numbering gives each reply a new file. Binary mode keeps CR and LF as given, and the
    // temporary stream closes at the end of its statement, so the bytes are written before the
    // path is used.
    std::string Write(std::string_view bytes)
    {
        const std::string file = (dir_ / ("reply" + std::to_string(count_++))).string();
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

    ScratchDir dir_;
    int count_ = 0;
};

TEST_F(TextListTest, TokensEndAtEitherDelimiterAndCrLfIsLf)
{
    int status = 0;
    CTextTokenReader reader(Write("a\tb\r\nc\rd\n\xE9nd"), 261);
    std::string token;
    EXPECT_EQ(reader.ReadToken(token, '\t', '\n'), CTextTokenReader::kFirstDelimiter);
    EXPECT_EQ(token, "a");
    EXPECT_EQ(reader.ReadToken(token, '\t', '\n'), CTextTokenReader::kSecondDelimiter);
    EXPECT_EQ(token, "b");
    EXPECT_EQ(
        reader.ReadToken(token, '\n', '\n'), CTextTokenReader::kFirstDelimiter); // equal delimiters give 1
    EXPECT_EQ(token, "c\rd"); // a lone CR stays
    // The last token has no delimiter, so its text comes together with kAtEnd. The same status
    // with an empty token follows on the next call, so a caller must look at the text before
    // stopping.
    EXPECT_EQ(reader.ReadToken(token, '\t', '\n'), CTextTokenReader::kAtEnd);
    EXPECT_EQ(token, "\xC3\xA9nd"); // the stored code page, read as UTF-8
    EXPECT_EQ(reader.ReadToken(token, '\t', '\n'), CTextTokenReader::kAtEnd);
    EXPECT_EQ(token, "");
    status = reader.GetStatus();
    EXPECT_EQ(status, CTextTokenReader::kAtEnd);

    CTextTokenReader missing((dir_ / "none").string(), 261);
    EXPECT_EQ(missing.GetStatus(), CTextTokenReader::kUnreadable);
    // Reading on after a failed open repeats the status and needs no check beforehand.
    EXPECT_EQ(missing.ReadToken(token, '\t', '\n'), CTextTokenReader::kUnreadable);
}

TEST_F(TextListTest, IntegersReadAsTheCLibraryReadsThem)
{
    CTextTokenReader reader(Write(" 42\t-7x\t\t+3\t99999999999\tabc\n"), 261);
    std::int32_t v = 5;
    // Leading blanks are skipped, reading stops at the first character that does not fit, and a
    // value too large for 32 bits stops at 2147483647. Empty and unreadable fields give 0, which
    // must overwrite the previous value: v holds -7 when the empty field is read.
    for (std::int32_t expected : {42, -7, 0, 3, 2147483647, 0}) {
        // The result tells which delimiter ended the field, so text that is no number is not
        // reported as a failure.
        EXPECT_GT(reader.ReadInteger(v, '\t', '\n'), 0);
        EXPECT_EQ(v, expected);
    }
}

TEST_F(TextListTest, TheBufferLengthIsKeptInRange)
{
    const std::string file = Write("x");
    // Lengths are clamped to 1 through 32767: 0 and -5 become 1, and 40000 becomes 32767.
    EXPECT_EQ(CTextTokenReader(file, 0).GetBufferLength(), 1);
    EXPECT_EQ(CTextTokenReader(file, -5).GetBufferLength(), 1);
    EXPECT_EQ(CTextTokenReader(file, 261).GetBufferLength(), 261);
    EXPECT_EQ(CTextTokenReader(file, 40000).GetBufferLength(), 32767);
}

TEST_F(TextListTest, QualifiedNamesPairTheFirstNameWithEachOther)
{
    // The line A, B, C gives two pairs. A name alone has no partner, an empty first name drops its
    // line, and empty fields after the first are passed over, so S still pairs with T.
    EXPECT_EQ(ReadQualifiedNames(Write("OBJECTS\nA\tB\tC\nsolo\n\tX\tY\nS\t\tT\t\nlast\tone")),
        (Names {"A\\B", "A\\C", "S\\T", "last\\one"}));
    EXPECT_EQ(ReadQualifiedNames(Write("objects\r\nA\tB\r\n")), (Names {"A\\B"}));
    // A heading without entries is a valid empty list; an empty file, another heading or a missing
    // file is not.
    EXPECT_EQ(ReadQualifiedNames(Write("OBJECTS\n")), Names {});
    EXPECT_EQ(ReadQualifiedNames(Write("")), std::nullopt);
    EXPECT_EQ(ReadQualifiedNames(Write("SOURCES\nA\tB\n")), std::nullopt);
    EXPECT_EQ(ReadQualifiedNames((dir_ / "none").string()), std::nullopt);
}

TEST_F(TextListTest, NameListsSkipEmptyLinesAndKeepTheLastLine)
{
    EXPECT_EQ(ReadNameList(Write("SOURCES\nsample\n\nother\r\nlast"), DataRequestKind::kDataSources),
        (Names {"sample", "other", "last"}));
    // The heading matches in any letter case, and a tab does not split a name here.
    EXPECT_EQ(ReadNameList(Write("Tables\na b\tc\n"), DataRequestKind::kTables), (Names {"a b\tc"}));
    EXPECT_EQ(ReadNameList(Write("TABLES\nx\n"), DataRequestKind::kDataSources), std::nullopt);
    // The heading must match as a whole, so a longer word beginning with TABLES is refused.
    EXPECT_EQ(ReadNameList(Write("TABLESX\nx\n"), DataRequestKind::kTables), std::nullopt);
}

TEST_F(TextListTest, ColumnListingsSkipMalformedLinesWhole)
{
    // A record needs a name, a type code, a type name and three integers. Three of the six lines
    // qualify: the others lack a field or the name, while the surplus fields of "extra" are
    // ignored and "last" needs no line end.
    const auto records = ReadColumnListing(Write("COLUMNS\n"
                                                 "name\t12\tVARCHAR(60)\t60\t0\t1\n"
                                                 "five\t4\tINTEGER\t10\t0\n"
                                                 "\t4\tINTEGER\t10\t0\t1\n"
                                                 "extra\t8\tDOUBLE\t15\t0\t1\tb\t4\tU\t5\t6\t7\n"
                                                 "short\n"
                                                 "last\t9\tDATE\t10\t0\t0"));
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 3u);
    EXPECT_EQ((*records)[0], (CCatalogListingRecord {"name", 12, "VARCHAR(60)", {60, 0, 1}}));
    EXPECT_EQ((*records)[1], (CCatalogListingRecord {"extra", 8, "DOUBLE", {15, 0, 1}}));
    EXPECT_EQ((*records)[2], (CCatalogListingRecord {"last", 9, "DATE", {10, 0, 0}}));
}

TEST_F(TextListTest, ALineOfAnyLengthNeitherCrashesNorGrowsWithoutBound)
{
    const std::string longName(kMaxTextTokenBytes, 'n');
    // A name of exactly kMaxTextTokenBytes is accepted. One byte more refuses the whole list,
    // instead of cutting the name or dropping its line.
    EXPECT_EQ(ReadNameList(Write("TABLES\n" + longName + "\nb\n"), DataRequestKind::kTables),
        (Names {longName, "b"}));
    EXPECT_EQ(ReadNameList(Write("TABLES\n" + longName + "n\nb\n"), DataRequestKind::kTables), std::nullopt);
    // A line of 100000 tabs has an empty first name, so it is skipped like a short one and the
    // next pair is still found.
    EXPECT_EQ(
        ReadQualifiedNames(Write("OBJECTS\n" + std::string(100000, '\t') + "\nA\tB\n")), (Names {"A\\B"}));
    // Many fields after a complete record are skipped however long they run.
    EXPECT_EQ(ReadColumnListing(Write("COLUMNS\nc\t4\tINTEGER\t1\t2\t3\t" + std::string(200000, 'x') + "\n"))
                  ->size(),
        1u);
}

} // namespace
