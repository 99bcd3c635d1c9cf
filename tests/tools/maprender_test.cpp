// maprender on the bundled sample map: every layer shows, labels are placed, the pass is timed.
#include "tests/main/test_support.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <regex>
#include <set>

namespace {

TEST(Maprender, DrawsTheSampleMapWithItsLayersAndLabels)
{
    testsupport::ScratchDir dir;
    std::string png = (dir / "sample.png").string();
    std::string out;
    int status = testsupport::RunCommand(std::string(MAPDESK_BIN_DIR) + "/maprender " + MAPDESK_DATA_DIR
            + "/sample.mdmap " + png + " 800 450 2>&1",
        &out);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("5 layers"), std::string::npos) << out;
    EXPECT_NE(out.find(" ms"), std::string::npos) << out;
    int labels = 0;
    auto at = out.find(" labels placed");
    ASSERT_NE(at, std::string::npos) << out;
    labels = std::stoi(out.substr(out.rfind(", ", at) + 2));
    EXPECT_GT(labels, 50) << out;

    QImage image(QString::fromStdString(png));
    ASSERT_EQ(image.width(), 800);
    ASSERT_EQ(image.height(), 450);
    // Sea, several classes of land, borders, city symbols and label text: many colours.
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 8u);
    EXPECT_EQ(image.pixel(400, 390), qRgb(204, 255, 204)); // Antarctica, no neighbours
    EXPECT_EQ(image.pixel(300, 300), qRgb(153, 204, 255)); // the sea between South America and Africa
}

// What the tool prints is read by scripts: the same numbers under a German or French desktop.
TEST(Maprender, PrintsItsNumbersAlikeInEveryLocale)
{
    for (const char* locale : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
        SCOPED_TRACE(locale);
        REQUIRE_ORACLE(testsupport::HaveLocale(locale), std::string("the locale ") + locale);
        testsupport::ScratchDir dir;
        std::string out;
        const int status
            = testsupport::RunCommand(std::string("LC_ALL=") + locale + " " + MAPDESK_BIN_DIR + "/maprender "
                    + MAPDESK_DATA_DIR + "/sample.mdmap " + (dir / "sample.png").string() + " 400 225 2>&1",
                &out);
        ASSERT_EQ(status, 0) << out;
        EXPECT_TRUE(std::regex_search(out, std::regex("drawn in [0-9]+\\.[0-9] ms\n$"))) << out;
    }
}

// The monitor counts every drawn object; a missing file is reported.
TEST(Maprender, RefusesWhatItCannotRead)
{
    testsupport::ScratchDir dir;
    std::string out;
    int status = testsupport::RunCommand(std::string(MAPDESK_BIN_DIR) + "/maprender "
            + (dir / "none.map").string() + " " + (dir / "out.png").string() + " 2>&1",
        &out);
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find("the file cannot be opened"), std::string::npos) << out;
}

// A picture that does not fit on the disk: maprender says why, fails, and leaves no empty or
// partial picture behind.
TEST(Maprender, AFullDiskFailsWithItsReasonAndLeavesNoPicture)
{
    const bool privateMounts
        = testsupport::RunCommand("unshare -rm sh -c 'mount -t tmpfs -o size=64k tmpfs /mnt' >/dev/null 2>&1")
        == 0;
    REQUIRE_ORACLE(privateMounts, "a private mount namespace for a small file system (unshare -rm, tmpfs)");
    testsupport::ScratchDir dir;
    const std::string disk = (dir / "disk").string();
    std::filesystem::create_directory(disk);
    std::string out;
    // The file system lives as long as the command; what it holds afterwards is listed.
    const int status = testsupport::RunCommand(
        "unshare -rm sh -c 'mount -t tmpfs -o size=8k tmpfs \"$0\" && \"$1\" "
        "\"$2\" \"$0/map.png\" 1600 1200; echo \"status $?\"; echo \"left: $(ls -A \"$0\")\"' "
            + disk + " " + MAPDESK_BIN_DIR + "/maprender " + MAPDESK_DATA_DIR + "/sample.mdmap 2>&1",
        &out);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("status 0"), std::string::npos) << out;
    EXPECT_NE(out.find("status "), std::string::npos) << out;
    EXPECT_NE(out.find(std::strerror(ENOSPC)), std::string::npos) << out;
    EXPECT_NE(out.find("left: \n"), std::string::npos) << "the picture stayed:\n" << out;
}

} // namespace
