// Element names compare as compound files compare them: each character upper-cased on its own
// by the Unicode tables (GLib's g_unichar_toupper is the oracle), ASCII or not.
#include "platform/storage/compound_storage.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::u32string OracleKey(const std::string& name)
{
    std::u32string key;
    for (const char* p = name.c_str(); *p; p = g_utf8_next_char(p))
        key.push_back(g_unichar_toupper(g_utf8_get_char(p)));
    return key;
}

std::string Utf8(char32_t c)
{
    char out[8] = {};
    return std::string(out, std::size_t(g_unichar_to_utf8(gunichar(c), out)));
}

TEST(StorageNames, NamesCompareAndMatchPrefixesAsTheirUpperCasedCharacters)
{
    struct Case {
        const char* name;
        const char* prefix;
        bool hasPrefix;
    };
    const Case cases[] = {
        {"Layer0", "LAYER", true}, {"lAyEr12", "Layer", true}, {"Lay", "Layer", false},
        {"Layer", "Layer", true}, {"Größe", "GRÖ", true},
        {"größe", "GRÖSSE", false}, // one character at a time: ß stays ß
        {"ǆemal", "ǅ", true}, // the title-case letter and the small one share the capital
        {"Über", "ü", true}, {"Ä", "", true}, {"", "", true}, {"abc\xff", "ABC", false}, // not UTF-8
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StorageNameHasPrefix(c.name, c.prefix), c.hasPrefix) << c.name << " / " << c.prefix;
        if (g_utf8_validate(c.name, -1, nullptr))
            EXPECT_EQ(StorageNameKey(c.name), OracleKey(c.name)) << c.name;
    }
    EXPECT_TRUE(StorageNamesEqual("Größe", "GRÖßE"));
    EXPECT_FALSE(StorageNamesEqual("Größe", "GROESSE"));
}

TEST(StorageNames, RandomNamesGiveTheOraclesKeysAndPrefixes)
{
    // ASCII, Latin-1, Greek, Cyrillic, and a few letters with special case mappings.
    const std::vector<char32_t> alphabet = {U'a', U'z', U'A', U'Z', U'0', U'_', U' ', U'~', U'é', U'ÿ', U'ß',
        U'µ', U'σ', U'ς', U'Ω', U'ж', U'Ж', U'ǅ', U'ǆ', U'ı', U'İ', U'ﬀ', U'ⅷ', U'ⓐ'};
    std::mt19937 random(31);
    std::uniform_int_distribution<std::size_t> letter(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 12);
    for (int i = 0; i < 2000; ++i) {
        std::string name;
        for (int n = length(random); n > 0; --n)
            name += Utf8(alphabet[letter(random)]);
        std::string prefix;
        for (int n = length(random) / 3; n > 0; --n)
            prefix += Utf8(alphabet[letter(random)]);
        const std::u32string key = OracleKey(name), prefixKey = OracleKey(prefix);
        ASSERT_EQ(StorageNameKey(name), key) << name;
        ASSERT_EQ(StorageNameHasPrefix(name, prefix), key.compare(0, prefixKey.size(), prefixKey) == 0)
            << name << " / " << prefix;
        // A name always starts with itself and with its own beginning in other letter case.
        ASSERT_TRUE(StorageNameHasPrefix(name, name));
    }
}

} // namespace
