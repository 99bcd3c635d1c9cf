// The prefix test of reply bodies: a body that begins with a data content type is data without
// that text, however the network cuts the body into blocks, and each type counts over its own
// length.
#include "datasource/body_prefix_test.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What the test decided, and the bytes it let through by the time Finish returned.
struct Outcome {
    bool data;
    std::string written;
};

// The body fed in blocks of the given size (0: all at once).
Outcome FeedInBlocks(const std::string& body, std::size_t block)
{
    CBodyPrefixTest test;
    std::vector<std::uint8_t> out;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(body.data());
    const std::size_t step = block ? block : std::max<std::size_t>(body.size(), 1);
    // The last block may be shorter: the 33 bytes of the first case below, in sevens, make four
    // full blocks and one of 5. An empty body never enters the loop, so Finish alone has to settle
    // it.
    for (std::size_t at = 0; at < body.size(); at += step)
        test.Feed({bytes + at, std::min(step, body.size() - at)}, out);
    // A body can end while it could still become a type, such as one cut a letter short; the bytes
    // held back until then must come out here.
    test.Finish(out);
    return {test.IsData(), std::string(out.begin(), out.end())};
}

TEST(BodyPrefixTest, TypesAtTheStartAreStrippedWhateverTheBlocks)
{
    struct Case {
        std::string body;
        bool data;
        std::string written;
    };
    // Letter case is ignored, only the type itself is removed (the newline after it stays), and a
    // type further into the body does not count. The body with a NUL gives its length, as a plain
    // literal would end at the first one.
    const std::vector<Case> cases = {
        {"application/x-mapdesk-dataPAYLOAD", true, "PAYLOAD"},
        {"APPLICATION/X-MAPDESK-LIST\nSOURCES\n", true, "\nSOURCES\n"},
        {"application/x-mapdesk-fail", true, ""},
        {"application/x-mapdesk-dat", false, "application/x-mapdesk-dat"},
        {"application/x-mapdesk-other", false, "application/x-mapdesk-other"},
        {"<html>application/x-mapdesk-data", false, "<html>application/x-mapdesk-data"},
        {"", false, ""},
        {"a", false, "a"},
        {std::string("\0\1\2", 3), false, std::string("\0\1\2", 3)},
    };
    for (const Case& c : cases) {
        // The data type is 26 bytes long: blocks of 25 leave its last letter to the second block,
        // 26 cuts exactly behind it, and 27 brings the first payload byte along.
        for (std::size_t block : {0u, 1u, 2u, 7u, 25u, 26u, 27u}) {
            SCOPED_TRACE(c.body + " in blocks of " + std::to_string(block));
            const Outcome outcome = FeedInBlocks(c.body, block);
            EXPECT_EQ(outcome.data, c.data);
            EXPECT_EQ(outcome.written, c.written);
        }
    }
}

TEST(BodyPrefixTest, DecidesAsSoonAsNoTypeCanMatch)
{
    CBodyPrefixTest test;
    std::vector<std::uint8_t> out;
    // No type begins with this byte, so it is passed on at once, without waiting for Finish.
    const std::uint8_t first[] = {'<'};
    test.Feed(first, out);
    EXPECT_TRUE(test.IsDecided());
    EXPECT_FALSE(test.IsData());
    EXPECT_EQ(out.size(), 1u);

    CBodyPrefixTest waiting;
    out.clear();
    // Every type starts this way, so nothing may be written yet: these bytes might still have to
    // be stripped.
    const std::string start = "application/";
    waiting.Feed({reinterpret_cast<const std::uint8_t*>(start.data()), start.size()}, out);
    EXPECT_FALSE(waiting.IsDecided());
    EXPECT_TRUE(out.empty());
}

TEST(BodyPrefixTest, ContentTypesBeginningWithADataType)
{
    EXPECT_TRUE(IsDataContentType("application/x-mapdesk-data"));
    // Parameters may follow the type, and letter case does not matter.
    EXPECT_TRUE(IsDataContentType("Application/X-Mapdesk-List; charset=windows-1252"));
    EXPECT_TRUE(IsDataContentType("application/x-mapdesk-fail"));
    // The match runs one way only: a beginning shared by the types is not itself a type.
    EXPECT_FALSE(IsDataContentType("application/x-mapdesk"));
    EXPECT_FALSE(IsDataContentType("text/html"));
    EXPECT_FALSE(IsDataContentType(""));
}

} // namespace
