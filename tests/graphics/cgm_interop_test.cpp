// Our writer's output read by an independent CGM reader: LibreOffice's importer converts it to
// PDF, pdftoppm rasterises the page, and its ink is compared with our own rendering of the same
// file (pictool render). Runs where soffice and pdftoppm are installed; skipped elsewhere.
#include "graphics/cgm/cgm_memory_writer.h"
#include "tests/graphics/cgm_test_bytes.h"
#include "tests/main/test_support.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// A picture within what that importer understands: no colour table, colour indexes below 256,
// an explicit VDC extent of its page's shape (16:9), absolute widths; the maximum colour index
// is patched to 255 afterwards.
std::vector<uint8_t> InteropPicture()
{
    CCgmMemoryWriter w;
    w.SetOption(kCgmOptionColorTable, false);
    w.SetWorldRect({0, 0, 160, 90}, true);
    w.SetDeviceRect({0, 0, 32000, 18000});
    w.BeginMetafile("interop", "");
    w.AddFont("Liberation Sans");
    w.BeginPicture("shapes");
    w.SetVdcExtent(0, 0, 32000, 18000);
    w.SetLineWidthMode(0);
    w.SetEdgeWidthMode(0);
    w.BeginPictureBody();
    w.SetFillAttributes(CFillAttributes(kInteriorSolid, 4, 1, 0, 0, 0));
    w.SetEdgeAttributes(CEdgeAttributes(0, 1, 5, 1, 1));
    const FloatPoint triangle[] = {{10, 5}, {60, 5}, {35, 40}, {10, 5}};
    w.DrawPolygon(triangle, true);
    w.SetFillAttributes(CFillAttributes(kInteriorSolid, 2, 1, 0, 0, 0));
    w.DrawRectangle({90, 5, 150, 40}, true);
    w.DrawEllipse({90, 50, 150, 85}, true);
    const FloatPoint rings[] = {
        {10, 50}, {60, 50}, {60, 85}, {10, 85}, {10, 50}, {25, 60}, {45, 60}, {45, 75}, {25, 75}, {25, 60}};
    const int counts[] = {5, 5};
    w.SetFillAttributes(CFillAttributes(kInteriorSolid, 3, 1, 0, 0, 0));
    w.DrawPolygonSet(rings, counts, true);
    w.SetLineAttributes(CLineAttributes(0, 1, 30, 1)); // 3 mm
    const FloatPoint zigzag[] = {{5, 88}, {50, 45}, {100, 88}, {155, 45}};
    w.DrawPolyline(zigzag, true);
    w.EndPicture();
    w.EndMetafile();
    std::vector<uint8_t> bytes = w.Bytes();
    // MAXIMUM COLOUR INDEX (class 1, id 9, two bytes) 303 -> 255.
    for (size_t i = 0; i + 3 < bytes.size(); i += 2) {
        if (bytes[i] == 0x11 && bytes[i + 1] == 0x22 && bytes[i + 2] == 0x01 && bytes[i + 3] == 0x2F) {
            bytes[i + 2] = 0x00;
            bytes[i + 3] = 0xFF;
            break;
        }
    }
    return bytes;
}

// The image's ink (anything unlike the page colour a little inside its corner) inside its own
// bounding box, scaled to n x n. A margin of a few pixels is left out: page edges of the PDF.
std::vector<bool> InkMask(const QImage& image, int n)
{
    constexpr int kMargin = 4;
    int x0 = image.width(), y0 = image.height(), x1 = -1, y1 = -1;
    const int page = qGray(image.pixel(kMargin, kMargin));
    const auto inked = [&](int x, int y) { return std::abs(qGray(image.pixel(x, y)) - page) > 40; };
    for (int y = kMargin; y < image.height() - kMargin; ++y)
        for (int x = kMargin; x < image.width() - kMargin; ++x)
            if (inked(x, y)) {
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    std::vector<bool> mask(size_t(n * n), false);
    if (x1 < 0)
        return mask;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            mask[size_t(j * n + i)] = inked(x0 + (x1 - x0) * i / (n - 1), y0 + (y1 - y0) * j / (n - 1));
    return mask;
}

double Overlap(const std::vector<bool>& a, const std::vector<bool>& b)
{
    int both = 0, either = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        both += a[i] && b[i];
        either += a[i] || b[i];
    }
    return either ? double(both) / either : 0;
}

} // namespace

TEST(CgmInterop, AnIndependentReaderDrawsWhatWeDraw)
{
    REQUIRE_ORACLE(testsupport::HaveProgram("soffice"), "LibreOffice's soffice (libreoffice-impress-nogui)");
    REQUIRE_ORACLE(testsupport::HaveProgram("pdftoppm"), "pdftoppm (poppler-utils)");
    testsupport::ScratchDir dir;
    testsupport::WriteBytes(dir / "shapes.cgm", InteropPicture());
    const std::string folder = dir.Path().string();
    ASSERT_EQ(testsupport::RunCommand("cd " + folder + " && HOME=" + folder
                  + " soffice --headless --convert-to pdf shapes.cgm >/dev/null 2>&1"),
        0);
    ASSERT_TRUE(std::filesystem::exists(dir / "shapes.pdf"));
    ASSERT_EQ(testsupport::RunCommand("pdftoppm -r 60 -png -singlefile " + (dir / "shapes.pdf").string() + " "
                  + (dir / "theirs").string()),
        0);
    const std::string tool = std::string(MAPDESK_BIN_DIR) + "/pictool";
    ASSERT_EQ(testsupport::RunCommand(tool + " render " + (dir / "shapes.cgm").string() + " "
                  + (dir / "ours.png").string() + " 640 360 2>/dev/null"),
        0);
    const QImage theirs(QString::fromStdString((dir / "theirs.png").string()));
    const QImage ours(QString::fromStdString((dir / "ours.png").string()));
    ASSERT_FALSE(theirs.isNull());
    const double overlap = Overlap(InkMask(theirs, 100), InkMask(ours, 100));
    RecordProperty("ink_overlap", std::to_string(overlap));
    EXPECT_GT(overlap, 0.9); // 0.96 measured with LibreOffice 7.4
}
