#include "mapmodel/records/version_number.h"
#include "mapmodel/storage_exception.h"

#include <gtest/gtest.h>

namespace {

TEST(VersionNumber, MissingPartsAreZero)
{
    struct Case {
        const char* text;
        int major, minor, revision;
    };
    const Case cases[] = {
        {"2.4.1", 2, 4, 1},
        {"2.4", 2, 4, 0},
        {"7", 7, 0, 0},
        {"", 0, 0, 0},
        {"version", 0, 0, 0},
        {" 3. 2.1", 3, 2, 1}, // white space before a number is skipped
        {"3.2-1", 3, 2, 0}, // the pattern's separator is the point
        {"99999999999.1.1", 2147483647, 1, 1}, // saturates instead of overflowing
        {"-1.5.0", -1, 5, 0},
    };
    for (const auto& c : cases) {
        CVersionNumber v(c.text);
        EXPECT_EQ(v.GetText(), c.text);
        EXPECT_EQ(v.GetMajor(), c.major) << c.text;
        EXPECT_EQ(v.GetMinor(), c.minor) << c.text;
        EXPECT_EQ(v.GetRevision(), c.revision) << c.text;
    }
}

TEST(VersionNumber, ComparesMajorThenMinorThenRevision)
{
    struct Case {
        const char* stored;
        const char* current;
        bool refused;
    };
    const Case cases[] = {
        {"2.3.0", "2.3.0", false},
        {"2.4.0", "2.3.0", true}, // higher minor, same major
        {"3.0.0", "2.3.0", true}, // higher major, lower minor
        {"1.9.9", "2.3.0", false}, // lower major, higher minor
        {"2.3.1", "2.3.0", true}, // one revision newer
        {"2.2.9", "2.3.0", false},
        {"", "2.3.0", false}, // no number at all passes every real version
        {"99999999999.0.0", "2.3.0", true},
    };
    for (const auto& c : cases) {
        CVersionNumber stored(c.stored);
        bool refused = false;
        try {
            stored.CheckNotNewer(c.current);
        } catch (const CStorageException& e) {
            EXPECT_EQ(e.GetCode(), CStorageException::kNewerVersion);
            refused = true;
        }
        EXPECT_EQ(refused, c.refused) << c.stored << " against " << c.current;
        CVersionNumber current(c.current);
        EXPECT_EQ(stored.IsGreater(current), c.refused) << c.stored;
        EXPECT_EQ(stored.IsGreaterOrEqual(current), c.refused || stored.IsEqual(current)) << c.stored;
    }
    EXPECT_TRUE(CVersionNumber("2.3").IsEqual(CVersionNumber("2.3.0")));
}

} // namespace
