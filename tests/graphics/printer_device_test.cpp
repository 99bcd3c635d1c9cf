// The printer device: its page and clearing rules on a recording context, and a drawing printed
// to PDF, rasterised by poppler's pdftoppm, against the same drawing on an image device.
#include "gdi_device_test_support.h"
#include "graphics/printer_device.h"
#include "metafile_device_image_compare.h"
#include "metafile_device_sample.h"
#include "tests/main/test_support.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <gtest/gtest.h>

namespace {

// A context that only remembers the rectangles filled into it.
class CFillRecorder final : public CDeviceContext {
public:
    explicit CFillRecorder(QRect bounds)
        : bounds_(bounds)
    {
    }
    QRect Bounds() const override { return bounds_; }
    bool SupportsRasterOps() const override { return false; }
    void LineTo(QPoint) override { }
    void Polyline(std::span<const QPoint>) override { }
    void Polygon(std::span<const QPoint>) override { }
    void PolyPolygon(std::span<const QPoint>, std::span<const int>) override { }
    void Rectangle(const GdiRect&) override { }
    void Ellipse(const GdiRect&) override { }
    void TextOut(QPoint, std::string_view) override { }
    void SetPixel(QPoint, ColorRef) override { }
    void FillRect(const GdiRect& rect, ColorRef color) override { fills.push_back({rect, color}); }
    void CopyImage(QPoint, const QImage&, const QRect&) override { }

    std::vector<std::pair<GdiRect, ColorRef>> fills;

private:
    QRect bounds_;
};

class PrinterDevice : public gditest::GraphicsLibraryTest { };

TEST_F(PrinterDevice, PageComesFromTheContextAndClearsWhole)
{
    // The bounds handed to the context are 4800 x 6600, and the device must report the same
    // numbers as its page size.
    CFillRecorder printer(QRect(0, 0, 4800, 6600));
    CPrinterDevice device(printer, 600);
    int width = 0, height = 0;
    device.GetPageSize(width, height);
    EXPECT_EQ(width, 4800);
    EXPECT_EQ(height, 6600);
    // A 600 dpi printer has 600 / 254 pixels per length unit, as a screen has its own.
    EXPECT_DOUBLE_EQ(device.GetResolution(), 600.0 / 254);
    // A null rectangle stands for the whole page, so a single fill from 0,0 to 4800,6600 in the
    // background colour is expected.
    device.ClearRect(nullptr);
    ASSERT_EQ(printer.fills.size(), 1u);
    EXPECT_EQ(printer.fills[0].first, (GdiRect {0, 0, 4800, 6600}));
    EXPECT_EQ(printer.fills[0].second, gditest::Color(gditest::kBackground));
    // The test makes no MakeCurrent call itself, so the device has to have become current on its
    // own by now.
    EXPECT_TRUE(device.IsCurrent());
}

TEST_F(PrinterDevice, WorldRectanglesClearAsOnTheWindowSurface)
{
    CFillRecorder printer(QRect(0, 0, 100, 100));
    CPrinterDevice device(printer, 300);
    // World and device rectangles have equal size, so the scale is 1 and just the y flip and the
    // rounding show in the result.
    device.SetWorldRect({0, 0, 100, 100}, true);
    device.SetDeviceRectInt({0, 0, 100, 100});
    const FloatRect inside {10.5, 20, 30, 40};
    device.ClearWorldRect(&inside);
    // This rectangle ends at x -10, left of the world's edge at 0, so it must add no second fill.
    const FloatRect left {-50, 0, -10, 10};
    device.ClearWorldRect(&left);
    ASSERT_EQ(printer.fills.size(), 1u);
    // x 10.5 rounds away from zero; world y 40..20 is device y 60..80; corners are inclusive.
    EXPECT_EQ(printer.fills[0].first, (GdiRect {11, 60, 31, 81}));
}

TEST_F(PrinterDevice, EndingRestoresThePrinterContext)
{
    CFillRecorder printer(QRect(0, 0, 100, 100));
    {
        // The inner block destroys the device while the recorder lives on, so the saved depth can
        // still be read afterwards.
        CPrinterDevice device(printer, 300);
        device.MakeCurrent();
        EXPECT_EQ(printer.SavedDepth(), 1);
    }
    EXPECT_EQ(printer.SavedDepth(), 0);
    // The global pointer must be cleared too, or it would go on pointing at the destroyed device.
    EXPECT_EQ(g_currentDevice, nullptr);
}

TEST_F(PrinterDevice, PrintedPageMatchesTheImageDevice)
{
    REQUIRE_ORACLE(testsupport::HaveProgram("pdftoppm"), "pdftoppm (poppler-utils)");
    testsupport::ScratchDir dir;
    // One dpi value serves the printer, pdftoppm and the image device, so pixels can be compared
    // without scaling.
    const int dpi = 96;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString((dir / "page.pdf").string()));
    printer.setResolution(dpi);
    // A page of 400 x 300 pixels at 96 dpi, without margins.
    printer.setPageSize(QPageSize(QSizeF(400 * 25.4 / dpi, 300 * 25.4 / dpi), QPageSize::Millimeter));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer.setFullPage(true);
    {
        // Leaving this block destroys the device first and then the context it draws through, both
        // before pdftoppm opens the PDF.
        CPainterContext context(printer);
        CPrinterDevice device(context, printer.resolution());
        int width = 0, height = 0;
        device.GetPageSize(width, height);
        // The page size went from pixels to millimetres and back, 400 pixels being about 105.83
        // mm, so one pixel of rounding is allowed.
        ASSERT_NEAR(width, 400, 1);
        ASSERT_NEAR(height, 300, 1);
        device.SetDeviceRectInt({0, 0, width, height});
        sampletest::DrawSample(device);
    }
    // With -singlefile pdftoppm adds no page number, so the output is exactly page.png. The quotes
    // keep a path with spaces in one piece.
    ASSERT_EQ(testsupport::RunCommand("pdftoppm -r " + std::to_string(dpi) + " -png -singlefile '"
                  + (dir / "page.pdf").string() + "' '" + (dir / "page").string() + "'"),
        0);
    QImage printed(QString::fromStdString((dir / "page.png").string()));
    ASSERT_FALSE(printed.isNull());
    gditest::CImageDevice image(400, 300, dpi);
    sampletest::DrawSample(image);
    const QImage& drawn = image.Picture();
    EXPECT_NEAR(printed.width(), drawn.width(), 1);
    EXPECT_NEAR(printed.height(), drawn.height(), 1);
    // The copy brings the printed page to exactly 400 x 300 even if it came out a pixel off. Two
    // different rasterisers are at work, so a share of 0.9 is asked for and not equality.
    EXPECT_GE(imagetest::WorstShare(printed.copy(0, 0, 400, 300), drawn, 2, true), 0.9);
}

} // namespace
