// mdpack onto an existing file: a failed expansion or compression leaves the file as it was, a
// successful one replaces it keeping its mode, and no partial file is left beside it.
#include "compress/compressed_file.h"
#include "tests/main/test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The arguments pass through the shell, so callers put each path in single quotes. The tool's
// messages are thrown away: the tests judge it by its exit status and by the files it leaves.
int Mdpack(const std::string& arguments)
{
    return testsupport::RunCommand(std::string(MAPDESK_BIN_DIR) + "/mdpack " + arguments + " 2>/dev/null");
}

std::vector<std::string> Names(const std::filesystem::path& folder)
{
    // A directory iterator gives entries in no promised order, so the names are sorted before they
    // are compared with a fixed list.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Mdpack, AFailureLeavesTheExistingTargetAsItWas)
{
    testsupport::ScratchDir dir;
    std::vector<unsigned char> data(70000);
    // The 18 letters repeat and i / 7000 adds 0 to 9, so each block of 7000 bytes has its own
    // content: byte 7000 is 't' + 1 = 'u'.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>("compressible text "[i % 18] + i / 7000);
    testsupport::WriteBytes(dir / "data", data);
    ASSERT_EQ(CompressFile((dir / "data").string(), (dir / "packed").string()), 0);
    std::vector<unsigned char> crc = testsupport::ReadBytes(dir / "packed"), cut = crc;
    crc[9] ^= 1; // the stored CRC
    cut.resize(cut.size() - 50);
    testsupport::WriteBytes(dir / "crc", crc);
    testsupport::WriteBytes(dir / "cut", cut);
    const std::vector<unsigned char> old = {'o', 'l', 'd', '\n'};
    testsupport::WriteBytes(dir / "target", old);
    // A newly made file seldom gets mode 0640 by default (a umask of 022 gives 0644), so a
    // replacement that lost the old mode would show.
    ASSERT_EQ(chmod((dir / "target").c_str(), 0640), 0);
    const std::string target = " '" + (dir / "target").string() + "'";

    for (const char* damaged : {"crc", "cut"}) {
        EXPECT_EQ(Mdpack("x '" + (dir / damaged).string() + "'" + target), 1) << damaged;
        EXPECT_EQ(testsupport::ReadBytes(dir / "target"), old) << damaged;
    }
    EXPECT_EQ(Mdpack("c '" + (dir / "missing").string() + "'" + target), 1);
    EXPECT_EQ(testsupport::ReadBytes(dir / "target"), old);
    // The folder is listed in full, so a temporary file of whatever name would break the equality.
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string> {"crc", "cut", "data", "packed", "target"}));

    EXPECT_EQ(Mdpack("x '" + (dir / "packed").string() + "'" + target), 0);
    EXPECT_EQ(testsupport::ReadBytes(dir / "target"), data);
    struct stat info { };
    ASSERT_EQ(stat((dir / "target").c_str(), &info), 0);
    // The mask drops the file type bits, which st_mode holds beside the permissions.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string> {"crc", "cut", "data", "packed", "target"}));
}

} // namespace
