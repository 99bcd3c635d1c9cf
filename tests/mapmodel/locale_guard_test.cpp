/*
 * Checks that a locale guard changes the locale of the calling thread for one scope and then puts
 * the former one back, while the process-wide locale stays as it was. A guard that cannot get its
 * locale must change nothing, neither when it is made nor when it ends.
 */
#include "platform/locale/locale_guard.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

TEST(LocaleGuard, SwitchesThisThreadOnlyAndSwitchesBack)
{
    // Copied into a string because a later setlocale call may overwrite the text returned.
    std::string process = std::setlocale(LC_ALL, nullptr);
    locale_t before = uselocale(nullptr);
    {
        CLocaleGuard guard("C", LC_ALL);
        EXPECT_EQ(uselocale(nullptr), CLocale());
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", 1.5);
        EXPECT_STREQ(text, "1.5");
        EXPECT_EQ(std::strtod("2.25", nullptr), 2.25);
        {
            CLocaleGuard inner("C", LC_NUMERIC);
            EXPECT_STREQ(localeconv()->decimal_point, ".");
        }
        // The inner guard restores what it found, which is the outer guard's locale and not the
        // thread's first one.
        EXPECT_EQ(uselocale(nullptr), CLocale());
    }
    EXPECT_EQ(uselocale(nullptr), before);
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), process);
}

TEST(LocaleGuard, TheUsersDefaultLocaleCanBeAskedFor)
{
    locale_t before = uselocale(nullptr);
    {
        CLocaleGuard guard("", LC_ALL);
        EXPECT_NE(uselocale(nullptr), before);
    }
    EXPECT_EQ(uselocale(nullptr), before);
}

TEST(LocaleGuard, AnUnknownNameOrCategoryChangesNothing)
{
    locale_t before = uselocale(nullptr);
    {
        CLocaleGuard unknown("xx_NOWHERE.no-such-codeset", LC_ALL);
        EXPECT_EQ(uselocale(nullptr), before);
        CLocaleGuard badCategory("C", 12345);
        EXPECT_EQ(uselocale(nullptr), before);
        CLocaleGuard noName(nullptr, LC_ALL);
        EXPECT_EQ(uselocale(nullptr), before);
    }
    EXPECT_EQ(uselocale(nullptr), before);
}

} // namespace
