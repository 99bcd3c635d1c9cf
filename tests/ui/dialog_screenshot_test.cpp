// The dialogs as a user sees them: dialogshot shows each on an X server of its own (Xvfb) and
// saves the picture under the build folder, where it can be looked at.
#include "tests/main/test_support.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

// The number of different colours in the picture: a window that was never painted has one.
int ColourCount(const QImage& image)
{
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

TEST(DialogScreenshots, EveryDialogIsDrawnOnARealScreen)
{
    REQUIRE_ORACLE(testsupport::HaveProgram("xvfb-run"), "xvfb-run (xvfb)");
    const std::filesystem::path folder = std::filesystem::path(MAPDESK_BIN_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    for (const char* name : {"about", "font", "controls", "lists", "open", "options", "places", "name",
             "organise", "links", "bounded", "scale", "layers", "password", "access"}) {
        const std::filesystem::path picture
            = testsupport::PictureInLocale(folder / (std::string(name) + ".png"));
        std::filesystem::remove(picture);
        // The X keyboard library reads counted strings with strndup, which the address
        // sanitizer's strict string check takes for an overflow.
        const std::string command
            = "env -u QT_QPA_PLATFORM ASAN_OPTIONS=\"$ASAN_OPTIONS:strict_string_checks=0\" "
              "xvfb-run -a -s '-screen 0 800x600x24' "
            + std::string(MAPDESK_BIN_DIR) + "/dialogshot " + name + " " + picture.string() + " 2>&1";
        std::string out;
        ASSERT_EQ(testsupport::RunCommand(command, &out), 0) << name << ": " << out;
        const QImage image(QString::fromStdString(picture.string()));
        ASSERT_FALSE(image.isNull()) << name;
        EXPECT_GT(image.width(), 200) << name;
        EXPECT_GT(image.height(), 50) << name;
        EXPECT_GT(ColourCount(image), 20) << name;
    }
}

} // namespace
