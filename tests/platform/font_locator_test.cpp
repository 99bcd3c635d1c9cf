/*
 * Checks how a requested face name, weight and slant lead to an installed font file. The results
 * depend on the fonts of the machine, so the table lists several acceptable families, and the
 * oracle reads the family, weight and slant from the file found. The other tests cover letter
 * case, the mapping of names alone, and the listing of installed families and styles.
 */
#include "platform/fonts/font_locator.h"
#include "tests/platform/font_oracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

struct LocatorCase {
    const char* face;
    int weight;
    bool italic;
    const char* families; // acceptable families of the file found, '|' between them
    // Compared with a weight class of 600 or more in the file found, so a regular request must not
    // give a bold file either.
    bool bold;
    bool checkItalic; // only where the set-up installs the italic style
};

const LocatorCase kLocatorCases[] = {
    {"Arial", 400, false, "Liberation Sans|Arial", false, true},
    {"arial", 700, true, "Liberation Sans|Arial", true, true},
    {"Times New Roman", 400, true, "Liberation Serif|Times New Roman", false, true},
    {"Courier New", 700, false, "Liberation Mono|Courier New", true, true},
    {"Verdana", 400, false, "DejaVu Sans|Verdana", false, false},
    {"Tahoma", 700, false, "DejaVu Sans|Tahoma", true, false},
    {"Symbol", 400, false, "DejaVu Sans|Symbol|OpenSymbol", false, false},
    {"DejaVu Serif", 700, false, "DejaVu Serif", true, false},
    {"Liberation Sans", 0, false, "Liberation Sans", false, true},
    {"No Such Face 4711", 400, false, "DejaVu Sans|Liberation Sans", false, false},
    {"", 400, false, "DejaVu Sans|Liberation Sans", false, false},
};

// Compares whole entries, so "Liberation Sans" does not match a longer name that begins with it.
bool IsOneOf(const std::string& family, const std::string& families)
{
    size_t start = 0;
    while (start <= families.size()) {
        // When no bar is left, find() gives npos, which min() turns into the end of the list. In
        // "DejaVu Sans|Verdana" the entries are 0 to 11 and 12 to 19; start then becomes 20 and
        // ends the loop.
        const size_t bar = std::min(families.find('|', start), families.size());
        if (families.compare(start, bar - start, family) == 0)
            return true;
        start = bar + 1;
    }
    return false;
}

TEST(FontLocator, FacesResolveToInstalledFilesOfTheirStandIns)
{
    REQUIRE_ORACLE(testsupport::HaveFontOracle(), "python3-fonttools");
    for (const LocatorCase& c : kLocatorCases) {
        SCOPED_TRACE(c.face);
        const std::optional<FontFileRef> file = FindFontFile(c.face, c.weight, c.italic);
        ASSERT_TRUE(file);
        ASSERT_TRUE(std::filesystem::exists(file->path));
        const QJsonObject font = testsupport::ReadFontWithOracle(file->path, file->faceIndex, {});
        ASSERT_FALSE(font.isEmpty());
        // The family comes from the font's own name table, not from the path, so a misleading file
        // name cannot satisfy the check.
        const std::string family = font["family"].toString().toStdString();
        EXPECT_TRUE(IsOneOf(family, c.families)) << family << " in " << file->path;
        const QJsonObject metrics = font["metrics"].toObject();
        EXPECT_EQ(metrics["weightClass"].toInt() >= 600, c.bold) << file->path;
        if (c.checkItalic)
            EXPECT_EQ(metrics["italic"].toBool(), c.italic) << file->path;
    }
}

TEST(FontLocator, LetterCaseDoesNotMatter)
{
    const auto lower = FindFontFile("times new roman", 400, false);
    const auto upper = FindFontFile("TIMES NEW ROMAN", 400, false);
    ASSERT_TRUE(lower && upper);
    EXPECT_EQ(lower->path, upper->path);
}

TEST(FontLocator, SubstituteNamesTheStandIn)
{
    EXPECT_EQ(SubstituteFaceName("ARIAL"), "Liberation Sans");
    EXPECT_EQ(SubstituteFaceName("Courier New"), "Liberation Mono");
    EXPECT_EQ(SubstituteFaceName("Verdana"), "DejaVu Sans");
    EXPECT_EQ(SubstituteFaceName("Some Face"), "Some Face");
}

TEST(FontLocator, ListsTheInstalledTrueTypeStyles)
{
    const std::vector<std::string> families = ListTrueTypeFamilies();
    ASSERT_NE(std::find(families.begin(), families.end(), "Liberation Sans"), families.end());
    const std::vector<InstalledFontStyle> styles = ListTrueTypeStyles("Liberation Sans");
    // At least four, since other installed styles may be listed as well. One single entry must
    // combine weight 700, the italic flag and the style name.
    ASSERT_GE(styles.size(), 4u);
    bool boldItalic = false;
    for (const InstalledFontStyle& s : styles) {
        EXPECT_TRUE(std::filesystem::exists(s.file.path));
        boldItalic = boldItalic || (s.weight == 700 && s.italic && s.style == "Bold Italic");
    }
    EXPECT_TRUE(boldItalic);
    // The listing has no fallback, so an unknown family gives an empty list.
    EXPECT_TRUE(ListTrueTypeStyles("No Such Face 4711").empty());
}

} // namespace
