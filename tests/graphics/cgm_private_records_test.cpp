// The program's private ESCAPE records read back what was written.
#include "graphics/cgm/cgm_private_records.h"

#include <gtest/gtest.h>

// Formats small integer settings and a library path as ESCAPE record texts and parses them back,
// checking that kind and value or path survive and that malformed texts yield no record.
TEST(CgmPrivateRecords, RoundTrip)
{
    const std::pair<CgmEscapeKind, int> cases[]
        = {{CgmEscapeKind::kWeight, 700}, {CgmEscapeKind::kItalic, 1}, {CgmEscapeKind::kUseOwn, 0},
            {CgmEscapeKind::kUseOwn, 1}, {CgmEscapeKind::kInteriorStyle, 2}, {CgmEscapeKind::kWeight, -5}};
    for (const auto& [kind, value] : cases) {
        const std::string text = FormatCgmEscapeRecord(kind, value);
        // One zero byte is added behind the text: the parser has to end the number there, whereas
        // a trailing letter, as in "MDTW1x" below, makes the text no record.
        const auto record = ParseCgmEscapeRecord(text + std::string(1, '\0'));
        ASSERT_TRUE(record) << text;
        EXPECT_EQ(record->kind, kind) << text;
        EXPECT_EQ(record->value, value) << text;
    }
}

TEST(CgmPrivateRecords, LibraryNameFromTheSixthCharacter)
{
    const std::string text = FormatCgmLibraryRecord("/maps/symbols/shops.cgm");
    EXPECT_EQ(text.substr(5), "/maps/symbols/shops.cgm");
    const auto record = ParseCgmEscapeRecord(text);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->kind, CgmEscapeKind::kLibrary);
    EXPECT_EQ(record->library, "/maps/symbols/shops.cgm");
}

TEST(CgmPrivateRecords, OtherTextsAreNotRecords)
{
    for (const char* text : {"", "M", "XXTW1700", "MDTW1", "MDTW1x", "MDZZ17", "MDSO2X1"})
        EXPECT_FALSE(ParseCgmEscapeRecord(text)) << text;
}
