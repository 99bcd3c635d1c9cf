// Round trips of the LZH coder, and our streams decoded by an independent decoder (lhasa).
#include <gtest/gtest.h>

#include "compress/lzh_memory.h"
#include "compress/pack_status.h"
#include "tests/compress/compress_test_support.h"
#include "tests/main/test_support.h"

using namespace compresstest;

namespace {

struct Corpus {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything. The data is
    // made when a test calls it, not when the table is set up.
    Bytes (*make)();
};

const Corpus kCorpora[] = {
    {"text_1M", [] { return MakeText(1 << 20); }},
    {"binary_1M", [] { return MakeBinary(1 << 20); }},
    {"compound_file", [] { return CompoundFile(); }},
    {"runs_600k", [] { return MakeRuns(600000); }},
    {"zeros_3M", [] { return Bytes(3 << 20, 0); }}, // several blocks of single-symbol codes
    {"equal_300", [] { return Bytes(300, 'x'); }},
    {"window_4096", [] { return MakeText(4096); }},
    {"window_4097", [] { return MakeText(4097); }},
    {"slide_8191", [] { return MakeText(8191); }},
    {"slide_8193", [] { return MakeRuns(8193); }},
    {"window_repeat",
        [] { // matches of the longest distance the match finder keeps
            // Random bytes offer hardly any matches within a block, so the useful ones reach back
            // exactly one block, 4095 bytes. Only the first of the five copies has to be coded as
            // literals.
            Bytes block = MakeRandom(4095, 11);
            Bytes bytes;
            for (int i = 0; i < 5; ++i)
                bytes.insert(bytes.end(), block.begin(), block.end());
            return bytes;
        }},
    {"sparse_literals",
        [] { // literal lengths with zero runs of every length
            Bytes bytes;
            // Yields 39 different values in a cycle of 39: 0 to 12 times 19, plus 0 to 2, at most
            // 230. The product stays below 2^31 for all 40000 steps.
            for (int i = 0; i < 40000; ++i)
                bytes.push_back(static_cast<std::uint8_t>((i * 7919 % 13) * 19 + (i % 3)));
            return bytes;
        }},
};

class LzhCorpusTest : public ::testing::TestWithParam<Corpus> { };

TEST_P(LzhCorpusTest, RoundTripIsExact)
{
    const Bytes data = GetParam().make();
    Bytes stream;
    // Starts as the opposite of the expected result, so an encoder that never sets it fails the
    // check below.
    bool stored = true;
    ASSERT_EQ(LzhEncodeBuffer(data, stream, stored), kPackOk);
    ASSERT_FALSE(stored) << "corpus should compress";
    EXPECT_LT(stream.size(), data.size());
    Bytes back;
    // The decoder is told the original size, which the archive or file header carries in real use.
    ASSERT_EQ(LzhDecodeBuffer(stream, data.size(), back), kPackOk);
    EXPECT_TRUE(back == data);
}

TEST_P(LzhCorpusTest, LhasaDecodesOurStream)
{
    REQUIRE_ORACLE(testsupport::HaveProgram("lha"), "lhasa's lha (lhasa)");
    const Bytes data = GetParam().make();
    Bytes stream;
    bool stored = true;
    ASSERT_EQ(LzhEncodeBuffer(data, stream, stored), kPackOk);
    // The archive below is labelled -lh4-, which is only right for a coded stream.
    ASSERT_FALSE(stored);
    testsupport::ScratchDir scratch;
    Bytes extracted;
    ASSERT_TRUE(LhasaExtract(WrapLevel0(data, stream, "-lh4-"), scratch.Path(), extracted));
    EXPECT_TRUE(extracted == data) << "lhasa extracted " << extracted.size() << " bytes of " << data.size();
}

INSTANTIATE_TEST_SUITE_P(Corpora, LzhCorpusTest, ::testing::ValuesIn(kCorpora),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LzhCoder, DataThatDoesNotShrinkIsStored)
{
    for (const Bytes& data : {Bytes {}, Bytes {'a'}, MakeRandom(100000, 5)}) {
        // Leftover bytes and a false flag show that the encoder clears the stream and sets the
        // flag itself. For stored data the caller gets no stream and has to use the original
        // bytes.
        Bytes stream {1, 2, 3};
        bool stored = false;
        EXPECT_EQ(LzhEncodeBuffer(data, stream, stored), kPackOk);
        EXPECT_TRUE(stored) << data.size();
        EXPECT_TRUE(stream.empty());
    }
}

TEST(LzhCoder, EqualBytesCodeAsOneLiteralAndMatchesOfDistanceOne)
{
    // 300 equal bytes: 'x', then matches of 256 and 43 at position value 0: a block of
    // 3 symbols whose position code is the single symbol 0.
    Bytes stream;
    bool stored = true;
    ASSERT_EQ(LzhEncodeBuffer(Bytes(300, 'x'), stream, stored), kPackOk);
    // Guards the two index reads below.
    ASSERT_GE(stream.size(), 8u);
    // A block opens with its symbol count in 16 bits, high byte first. One literal and matches of
    // 256 and 43 cover 1 + 256 + 43 = 300 bytes, so the bytes are 0 and 3.
    EXPECT_EQ((stream[0] << 8) | stream[1], 3);
}

} // namespace
