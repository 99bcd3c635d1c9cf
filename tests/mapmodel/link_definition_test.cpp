/*
 * Checks how link definitions are stored, matched to layer names and copied. Definition builds a
 * filled object and ExpectSame compares two of them through their getters; the storage tests write
 * one to bytes, read it into another object and compare. The refusal tests start from good bytes
 * and change the version or shorten the record, or write a record with a false pair count. Reading
 * adds to the pairs an object already has, so a comparison needs a fresh object for each read.
 */
#include "mapmodel/link_definition.h"
#include "mapmodel/records/record_versions.h"
#include "tests/mapmodel/record_test_support.h"

#include <gtest/gtest.h>

namespace {

using recordtest::Bytes;
using recordtest::CodeOf;

// The address and second text are fixed but not empty, so a round trip that lost either of them
// would show in ExpectSame.
CLinkDefinition Definition(
    const std::string& name, int mode, std::vector<CLinkPair> pairs, const std::string& everyLayer = "")
{
    CLinkDefinition d;
    d.SetName(name);
    d.SetTargetAddress("https://example.org/objects");
    d.SetSecondText("?id=");
    d.SetMode(mode);
    d.SetPairs(pairs);
    d.SetEveryLayerText(everyLayer);
    return d;
}

void ExpectSame(const CLinkDefinition& a, const CLinkDefinition& b)
{
    EXPECT_EQ(a.GetName(), b.GetName());
    EXPECT_EQ(a.GetTargetAddress(), b.GetTargetAddress());
    EXPECT_EQ(a.GetSecondText(), b.GetSecondText());
    EXPECT_EQ(a.GetMode(), b.GetMode());
    EXPECT_EQ(a.GetPairs(), b.GetPairs());
    EXPECT_EQ(a.GetEveryLayerText(), b.GetEveryLayerText());
}

TEST(LinkDefinition, RecordsReadBackEqual)
{
    // The long texts try the length prefix: 126 and 127 bytes fit a single length byte, 300 does
    // not. The euro sign lies outside Latin-1, so a narrowing to that character set would be
    // noticed.
    const CLinkDefinition cases[] = {
        CLinkDefinition(),
        Definition("Parcels", CLinkDefinition::kPerLayer, {{"Parcels", "pid"}, {"Roads", "rid"}}),
        Definition("All", CLinkDefinition::kEveryLayer, {}, "object"),
        Definition(std::string(126, 'a'), 0, {{std::string(127, 'b'), std::string(300, 'c')}},
            std::string(127, 'd')),
        Definition("Straße €", 0, {{"Gewässer", "nr"}}),
    };
    for (const auto& original : cases) {
        CLinkDefinition read;
        recordtest::ReadBytesInto(read, recordtest::WrittenBytes(original));
        ExpectSame(read, original);
    }
}

TEST(LinkDefinition, TheRecordLayout)
{
    CLinkDefinition d;
    d.SetName("n");
    d.SetTargetAddress("t");
    d.SetMode(1);
    d.SetPairs({{"L", "v"}});
    d.SetEveryLayerText("e");
    // Each text has its length in front, and the 0 after 't' is the empty second text. The mode
    // and the pair count follow as 16-bit numbers with the high byte first, here 0, 1 and 0, 1.
    // Then come the pair and the every-layer text.
    Bytes expected = {5, '2', '.', '0', '.', '0', 1, 'n', 1, 't', 0, 0, 1, 0, 1, 1, 'L', 1, 'v', 1, 'e'};
    EXPECT_EQ(recordtest::WrittenBytes(d), expected);
}

TEST(LinkDefinition, NewerRecordsAreRefusedOlderOnesReadInFull)
{
    Bytes bytes = recordtest::WrittenBytes(Definition("x", 0, {{"a", "b"}}));
    Bytes newer = bytes;
    // Byte 0 is the length of the version text, so bytes 1 to 5 are "2.0.0" and byte 5 is its last
    // digit.
    newer[5] = '1'; // 2.0.1
    CLinkDefinition d;
    EXPECT_EQ(CodeOf([&] { recordtest::ReadBytesInto(d, newer); }), CStorageException::kNewerVersion);

    Bytes older = bytes;
    older[1] = '1'; // 1.0.0
    CLinkDefinition old;
    recordtest::ReadBytesInto(old, older);
    ExpectSame(old, Definition("x", 0, {{"a", "b"}}));
}

TEST(LinkDefinition, ShortRecordsAndHostileCountsThrow4)
{
    Bytes bytes = recordtest::WrittenBytes(Definition("x", 0, {{"a", "b"}, {"c", "d"}}, "e"));
    recordtest::ExpectEveryShortRecordRefused<CLinkDefinition>(bytes, [] { return CLinkDefinition(); });

    // A count of 65535 pairs that the record does not hold.
    CRecordBuffer buffer(256);
    // Written field by field up to the count. The single text after it is the first half of the
    // first pair, so the read runs out of bytes at the second half.
    buffer.WriteStoredString(g_linkDefinitionVersion);
    buffer.WriteString("n");
    buffer.WriteString("t");
    buffer.WriteString("");
    buffer.WriteInt(0, 16);
    buffer.WriteInt(65535, 16);
    buffer.WriteString("only one");
    CLinkDefinition d;
    EXPECT_EQ(CodeOf([&] { recordtest::ReadBytesInto(d, recordtest::Written(buffer)); }),
        CStorageException::kReadFailed);
}

TEST(LinkDefinition, PairsReadAreAppended)
{
    // A caller that reuses a definition for reading has to empty its pairs first, or the old ones
    // stay in front.
    CLinkDefinition d = Definition("x", 0, {{"first", "1"}});
    recordtest::ReadBytesInto(d, recordtest::WrittenBytes(Definition("y", 0, {{"second", "2"}})));
    EXPECT_EQ(d.GetPairs(), (std::vector<CLinkPair> {{"first", "1"}, {"second", "2"}}));
    EXPECT_EQ(d.GetPairCount(), 2);
}

TEST(LinkDefinition, AFailedWriteThrows5)
{
    MemoryCompoundFile file;
    // Zero writes succeed, so the very first one fails.
    file.Faults().writesBeforeFailure = 0;
    auto root = file.Create();
    auto stream = root->CreateStream("Link0");
    EXPECT_EQ(CodeOf([&] { Definition("x", 0, {}).WriteToStream(*stream.value); }),
        CStorageException::kWriteFailed);
}

TEST(LinkDefinition, AppliesToLayersByNameWithoutCase)
{
    CLinkDefinition perLayer = Definition("x", 0, {{"Straße", "a"}, {"Roads", "b"}});
    EXPECT_FALSE(perLayer.AppliesToAny({}));
    EXPECT_TRUE(perLayer.AppliesToAny({"rivers", "ROADS"}));
    EXPECT_TRUE(perLayer.AppliesToAny({"STRASSE", "straße"}));
    // Whole names are compared: "Road" is only the start of "Roads" and does not match.
    EXPECT_FALSE(perLayer.AppliesToAny({"Road"}));
    // Mode 1 applies even with no pairs and no layers, where mode 0 needs a layer named in a pair.
    EXPECT_TRUE(Definition("x", 1, {}).AppliesToAny({}));
}

TEST(LinkDefinition, FindPairTakesTheFirstMatch)
{
    // The two names differ only in case, so both match "roads" and the stored order decides.
    CLinkDefinition d = Definition("x", 0, {{"Roads", "first"}, {"ROADS", "second"}});
    CLinkPair pair;
    ASSERT_TRUE(d.FindPair("roads", pair));
    EXPECT_EQ(pair.value, "first");
    EXPECT_FALSE(d.FindPair("", pair));
    EXPECT_FALSE(d.FindPair("rivers", pair));
}

TEST(LinkDefinition, CopiesHoldTheirOwnPairs)
{
    CLinkDefinition original = Definition("x", 0, {{"a", "1"}}, "e");
    CLinkDefinition copy(original);
    ExpectSame(copy, original);
    original.SetPairs({});
    EXPECT_EQ(copy.GetPairCount(), 1);
    // Assigning through a reference avoids the compiler warning about plain self-assignment. An
    // assignment that emptied its target before copying would lose the pair here.
    CLinkDefinition& self = copy;
    copy = self;
    EXPECT_EQ(copy.GetPairCount(), 1);
    CLinkDefinition assigned;
    assigned = copy;
    ExpectSame(assigned, copy);
    EXPECT_STREQ(assigned.GetMethodText(), "POST");
}

} // namespace
