// The picker's list file: groups and systems in file order, the bounds of what is seen, damaged
// files, and the file the build writes against Python's own profile-file reader.
#include <gtest/gtest.h>

#include <string>

#include "coordsys/coordinate_system_list.h"
#include "tests/main/test_support.h"

namespace {

std::span<const std::uint8_t> Bytes(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The list as one text: "[group]" then "key|text" lines.
std::string Shown(const CoordinateSystemList& list)
{
    std::string shown;
    for (const CoordinateSystemListGroup& group : list.groups) {
        shown += "[" + group.name + "]";
        for (const CoordinateSystemListEntry& system : group.systems) {
            shown += " " + system.key + "|" + system.text;
        }
    }
    return shown;
}

TEST(CoordinateSystemList, GroupsAndSystemsInFileOrder)
{
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"[Europe]\r\nEPSG3035=ETRS89 / LAEA\r\n\r\n[World]\nEPSG4326=WGS 84\n",
            "[Europe] EPSG3035|ETRS89 / LAEA[World] EPSG4326|WGS 84"},
        {"[B]\nZ=last\nA=first\n[A]\n", "[B] Z|last A|first[A]"},
        // Only the first '=' separates; a line without one has an empty key and shows whole.
        {"[G]\nK=a = b=c\nno key here\n=empty key\n", "[G] K|a = b=c |no key here |empty key"},
        // A group that comes twice is listed twice, each with its own systems.
        {"[Same]\nA=1\n[Same]\nB=2\n", "[Same] A|1[Same] B|2"},
        {"  [ Padded ] trailing\n\t K =  V \t\n", "[Padded] K |  V"},
        {"", ""},
        {"\n\r\n  \n", ""},
        {"[Last]\nKEY=no newline at the end", "[Last] KEY|no newline at the end"},
    };
    for (const auto& c : cases) {
        CoordinateSystemList list;
        std::string error;
        ASSERT_TRUE(ParseCoordinateSystemList(Bytes(c.text), list, error)) << c.text << ": " << error;
        EXPECT_EQ(Shown(list), c.shown) << c.text;
        EXPECT_FALSE(list.cut);
    }
}

TEST(CoordinateSystemList, DamagedFilesSayWhereAndGiveNothing)
{
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"EPSG4326=WGS 84\n[World]\n", "line 1: a system before the first group"},
        {"[World]\nEPSG4326=WGS 84\n[Europe\n", "line 3: a group name without its closing ']'"},
        {"\n[  ]\n", "line 2: a group without a name"},
        {std::string("[World]\nEPSG\0004326=WGS 84\n", 25), "line 2: a zero byte"},
    };
    for (const auto& c : cases) {
        CoordinateSystemList list;
        std::string error;
        EXPECT_FALSE(ParseCoordinateSystemList(Bytes(c.text), list, error)) << c.text;
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(list.groups.empty());
    }
    CoordinateSystemList list;
    std::string error;
    EXPECT_FALSE(ParseCoordinateSystemList(Bytes(std::string(kLargestListFile + 1, '\n')), list, error));
    EXPECT_EQ(error, "the file is larger than 16 MB");
}

TEST(CoordinateSystemList, WhatGoesBeyondTheBoundsIsLeftOut)
{
    // Group names of 99 bytes and their zero bytes: 327 fill 32700 of the 32768 bytes, the next
    // would leave no room for the final zero byte.
    std::string names;
    for (int i = 0; i < 330; ++i) {
        names += "[" + std::string(95, 'g') + std::to_string(1000 + i) + "]\nK=" + std::to_string(i) + "\n";
    }
    CoordinateSystemList list;
    std::string error;
    ASSERT_TRUE(ParseCoordinateSystemList(Bytes(names), list, error)) << error;
    EXPECT_EQ(list.groups.size(), 327u);
    EXPECT_EQ(list.groups.back().systems.at(0).text, "326");
    EXPECT_TRUE(list.cut);

    // Lines of 99 bytes: 330 fill 33000 bytes, of which 327 fit in the 32767; the shorter line
    // after the cut stays out too.
    std::string lines = "[Big]\n";
    for (int i = 0; i < 330; ++i) {
        lines += "KEY" + std::to_string(1000 + i) + "=" + std::string(91, 't') + "\n";
    }
    lines += "S=short\n[Next]\nN=next\n";
    ASSERT_TRUE(ParseCoordinateSystemList(Bytes(lines), list, error)) << error;
    ASSERT_EQ(list.groups.size(), 2u);
    EXPECT_EQ(list.groups[0].systems.size(), 327u);
    EXPECT_EQ(list.groups[0].systems.back().key, "KEY1326");
    EXPECT_EQ(Shown({{list.groups[1]}, false}), "[Next] N|next");
    EXPECT_TRUE(list.cut);
}

TEST(CoordinateSystemList, TheBuiltFileReadsAsPythonReadsIt)
{
    REQUIRE_ORACLE(testsupport::HaveProgram(testsupport::kSystemPython), "python3");
    const std::string path = std::string(MAPDESK_DATA_DIR) + "/coordsys.ini";
    const std::vector<unsigned char> bytes = testsupport::ReadBytes(path);
    CoordinateSystemList list;
    std::string error;
    ASSERT_TRUE(ParseCoordinateSystemList(bytes, list, error)) << error;
    EXPECT_FALSE(list.cut);
    std::string ours;
    for (const CoordinateSystemListGroup& group : list.groups) {
        ours += "[" + group.name + "]\n";
        for (const CoordinateSystemListEntry& system : group.systems) {
            ours += system.key + "\t" + system.text + "\n";
        }
    }
    std::string theirs;
    ASSERT_EQ(testsupport::RunCommand(std::string(testsupport::kSystemPython)
                      + " -c \"import configparser, sys\n"
                        "p = configparser.ConfigParser(interpolation=None, delimiters=('=',), strict=True)\n"
                        "p.optionxform = str\n"
                        "p.read(sys.argv[1], encoding='utf-8')\n"
                        "for s in p.sections():\n"
                        "    print('[' + s + ']')\n"
                        "    for k, v in p.items(s): print(k + '\\t' + v)\" '"
                      + path + "'",
                  &theirs),
        0);
    EXPECT_GT(list.groups.size(), 100u);
    EXPECT_EQ(ours, theirs);
}

} // namespace
