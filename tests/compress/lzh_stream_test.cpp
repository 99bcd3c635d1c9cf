// The decoder against streams built by hand from the format's rules: valid ones decode as
// lhasa decodes them; each way of breaking the rules is refused as corrupt data.
#include <functional>

#include <gtest/gtest.h>

#include "compress/lzh_memory.h"
#include "compress/pack_status.h"
#include "tests/compress/compress_test_support.h"
#include "tests/main/test_support.h"

using namespace compresstest;

namespace {

// One block whose only symbol is s, coded with zero bits: count, code-length list 0 0,
// literal/length list 0 s, position list 0 0.
Bytes SingleSymbolBlock(std::uint32_t count, std::uint32_t symbol)
{
    StreamBuilder b;
    b.Put(16, count).Put(5, 0).Put(5, 0).Put(9, 0).Put(9, symbol).Put(4, 0).Put(4, 0);
    return b.Finish();
}

// The parts of a block with two literal/length symbols, 'a' and the length-256 symbol 509,
// both one bit long; the code-length code gives the zero-run symbol 2 and the length-1 symbol
// 3 one bit each; the position code is the single symbol 0. Each part can be broken.
struct TwoSymbolBlock {
    std::uint32_t count = 0; // symbols in the block; 0 means 1 + matches
    int matches = 3;
    std::function<void(StreamBuilder&)> lengthList = [](StreamBuilder& b) {
        // 4 lengths: 0, 0, 1, (2-bit run 0), 1
        b.Put(5, 4).Put(3, 0).Put(3, 0).Put(3, 1).Put(2, 0).Put(3, 1);
    };
    std::function<void(StreamBuilder&)> charList = [](StreamBuilder& b) {
        b.Put(9, 510);
        b.Put(1, 0).Put(9, 97 - 20); // 97 zero lengths
        b.Put(1, 1); // 'a': length 1
        b.Put(1, 0).Put(9, 411 - 20); // 411 zero lengths
        b.Put(1, 1); // 509: length 1
    };
    std::function<void(StreamBuilder&)> positionList = [](StreamBuilder& b) { b.Put(4, 0).Put(4, 0); };
    bool matchFirst = false;

    Bytes Build() const
    {
        StreamBuilder b;
        b.Put(16, count != 0 ? count : static_cast<std::uint32_t>(1 + matches));
        lengthList(b);
        charList(b);
        positionList(b);
        if (!matchFirst)
            b.Put(1, 0); // 'a'
        for (int i = 0; i < matches; ++i)
            b.Put(1, 1); // a match of 256 at distance 1
        return b.Finish();
    }
    std::size_t Size() const { return 1 + 256 * static_cast<std::size_t>(matches); }
};

Bytes Decoded(const Bytes& stream, std::size_t size)
{
    Bytes out;
    EXPECT_EQ(LzhDecodeBuffer(stream, size, out), kPackOk);
    return out;
}

void ExpectLhasaGives(const Bytes& stream, const Bytes& expected)
{
    REQUIRE_ORACLE(testsupport::HaveProgram("lha"), "lhasa's lha (lhasa)");
    testsupport::ScratchDir scratch;
    Bytes extracted;
    ASSERT_TRUE(LhasaExtract(WrapLevel0(expected, stream, "-lh4-"), scratch.Path(), extracted));
    EXPECT_TRUE(extracted == expected);
}

TEST(LzhStream, SingleSymbolBlockCodesWithZeroBits)
{
    const Bytes stream = SingleSymbolBlock(5000, 'q');
    EXPECT_EQ(stream.size(), 7u); // 52 bits and the 7 closing zeros
    const Bytes expected(5000, 'q');
    EXPECT_TRUE(Decoded(stream, expected.size()) == expected);
    ExpectLhasaGives(stream, expected);
}

TEST(LzhStream, HandBuiltTwoSymbolBlockDecodes)
{
    const TwoSymbolBlock block;
    const Bytes expected(block.Size(), 'a');
    EXPECT_TRUE(Decoded(block.Build(), expected.size()) == expected);
    ExpectLhasaGives(block.Build(), expected);
}

TEST(LzhStream, MatchCutByTheEndOfTheDataIsAccepted)
{
    // Older writers may end with a match longer than what is left; only the stated size is produced.
    const TwoSymbolBlock block;
    const Bytes expected(block.Size() - 100, 'a');
    EXPECT_TRUE(Decoded(block.Build(), expected.size()) == expected);
}

struct BadStream {
    const char* name;
    std::function<Bytes()> build;
    std::size_t size;
};

TwoSymbolBlock With(std::function<void(TwoSymbolBlock&)> change)
{
    TwoSymbolBlock block;
    change(block);
    return block;
}

const BadStream kBadStreams[] = {
    {"block_count_zero", [] { return With([](auto& b) { b.count = 0x10000; }).Build(); }, 769},
    {"length_code_count_above_19",
        [] { return With([](auto& b) { b.lengthList = [](StreamBuilder& s) { s.Put(5, 20); }; }).Build(); },
        769},
    {"length_code_single_symbol_above_18",
        [] {
            return With([](auto& b) {
                b.lengthList = [](StreamBuilder& s) { s.Put(5, 0).Put(5, 25); };
            }).Build();
        },
        769},
    {"char_count_above_510",
        [] { return With([](auto& b) { b.charList = [](StreamBuilder& s) { s.Put(9, 511); }; }).Build(); },
        769},
    {"char_single_symbol_510", [] { return SingleSymbolBlock(10, 510); }, 10},
    {"char_single_symbol_511", [] { return SingleSymbolBlock(10, 511); }, 10},
    {"position_count_above_13",
        [] { return With([](auto& b) { b.positionList = [](StreamBuilder& s) { s.Put(4, 14); }; }).Build(); },
        769},
    {"position_single_symbol_13",
        [] {
            return With([](auto& b) {
                b.positionList = [](StreamBuilder& s) { s.Put(4, 0).Put(4, 13); };
            }).Build();
        },
        769},
    {"length_above_16",
        [] {
            return With([](auto& b) {
                // 111, then ten one bits and a zero: length 17
                b.lengthList = [](StreamBuilder& s) { s.Put(5, 1).Put(3, 7).Put(10, 0x3FF).Put(1, 0); };
            }).Build();
        },
        769},
    {"zero_run_past_the_end",
        [] {
            return With([](auto& b) {
                b.charList = [](StreamBuilder& s) { s.Put(9, 100).Put(1, 0).Put(9, 411 - 20); };
            }).Build();
        },
        769},
    {"incomplete_code", // one length-1 literal: half the code space unused
        [] {
            return With([](auto& b) {
                b.charList = [](StreamBuilder& s) { s.Put(9, 98).Put(1, 0).Put(9, 97 - 20).Put(1, 1); };
            }).Build();
        },
        769},
    {"oversubscribed_code", // three codes of length 1
        [] {
            return With([](auto& b) {
                b.charList = [](StreamBuilder& s) { s.Put(9, 3).Put(1, 1).Put(1, 1).Put(1, 1); };
            }).Build();
        },
        769},
    {"match_before_the_first_byte", [] { return With([](auto& b) { b.matchFirst = true; }).Build(); }, 768},
    {"more_symbols_than_the_stated_size", [] { return With([](auto& b) { b.count = 10; }).Build(); }, 769},
    {"symbols_past_the_end_of_the_stream", [] { return With([](auto& b) { b.count = 2000; }).Build(); },
        2000 * 256},
    {"stream_cut_short",
        [] {
            Bytes s = With([](auto& b) { b.matches = 40; }).Build();
            s.resize(s.size() - 4);
            return s;
        },
        1 + 256 * 40},
    {"empty_stream", [] { return Bytes {}; }, 1},
    {"second_block_missing", [] { return SingleSymbolBlock(10, 'q'); }, 11},
};

class LzhBadStreamTest : public ::testing::TestWithParam<BadStream> { };

TEST_P(LzhBadStreamTest, IsRefusedAsCorrupt)
{
    Bytes out {1, 2, 3};
    EXPECT_EQ(LzhDecodeBuffer(GetParam().build(), GetParam().size, out), kPackCorruptData);
    EXPECT_TRUE(out.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, LzhBadStreamTest, ::testing::ValuesIn(kBadStreams),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
