// The Huffman code builder's tree and tie rules, against examples worked by hand from the rules:
// the least frequent node leaves the heap first, a parent stays above an equal child, the left
// child wins a tie, and the first symbols to leave get the longest codes.
#include <array>
#include <numeric>

#include <gtest/gtest.h>

#include "compress/lzh_code_builder.h"

namespace {

struct Code {
    int root;
    std::vector<int> lengths;
    std::vector<int> codes;
};

Code Build(std::vector<std::uint32_t> frequencies)
{
    const int n = static_cast<int>(frequencies.size());
    frequencies.resize(2 * n - 1 + 1, 0);
    std::vector<std::uint8_t> lengths(n);
    std::vector<std::uint16_t> codes(n);
    LzhCodeBuilder builder;
    Code code;
    code.root = builder.MakeTree(n, frequencies.data(), lengths.data(), codes.data());
    code.lengths.assign(lengths.begin(), lengths.end());
    code.codes.assign(codes.begin(), codes.end());
    return code;
}

TEST(LzhCodeBuilder, EqualFrequenciesFollowTheTieRules)
{
    // Symbols 0 and 2 leave the heap first and share the deeper node: lengths 2, 1, 2.
    const Code code = Build({1, 1, 1});
    EXPECT_EQ(code.root, 4);
    EXPECT_EQ(code.lengths, (std::vector<int> {2, 1, 2}));
    EXPECT_EQ(code.codes, (std::vector<int> {0b10, 0b0, 0b11}));
}

TEST(LzhCodeBuilder, LeastFrequentSymbolsGetTheLongestCanonicalCodes)
{
    const Code code = Build({3, 1, 1, 2});
    EXPECT_EQ(code.root, 6);
    EXPECT_EQ(code.lengths, (std::vector<int> {1, 3, 3, 2}));
    EXPECT_EQ(code.codes, (std::vector<int> {0b0, 0b110, 0b111, 0b10}));
}

TEST(LzhCodeBuilder, OneOrNoUsedSymbolIsTheRootItself)
{
    Code code = Build({0, 0, 7, 0});
    EXPECT_EQ(code.root, 2);
    EXPECT_EQ(code.lengths, (std::vector<int> {0, 0, 0, 0}));
    EXPECT_EQ(code.codes[2], 0);
    code = Build({0, 0, 0});
    EXPECT_EQ(code.root, 0);
}

TEST(LzhCodeBuilder, DeepTreesAreLimitedToSixteenBitsWithACompleteCode)
{
    // Fibonacci frequencies make a tree 24 levels deep.
    std::vector<std::uint32_t> frequencies {1, 1};
    while (frequencies.size() < 25)
        frequencies.push_back(frequencies[frequencies.size() - 1] + frequencies[frequencies.size() - 2]);
    const Code code = Build(frequencies);
    std::uint32_t kraft = 0;
    for (std::size_t i = 0; i < code.lengths.size(); ++i) {
        EXPECT_GE(code.lengths[i], 1);
        EXPECT_LE(code.lengths[i], 16);
        kraft += 1u << (16 - code.lengths[i]);
        if (i > 0)
            EXPECT_LE(code.lengths[i], code.lengths[i - 1]) << "a more frequent symbol got a longer code";
    }
    EXPECT_EQ(kraft, 1u << 16);
}

} // namespace
