// The metafile device: the records it writes, read back with the Windows-metafile reader and
// importer, and its output drawn by libwmf's wmf2svg against our own drawing of the same objects.
#include "graphics/graphic_group.h"
#include "graphics/metafile_device.h"
#include "graphics/polyline_primitive.h"
#include "graphics/text_string_primitive.h"
#include "mapmodel/metafile/wmf_importer.h"
#include "mapmodel/metafile/wmf_records.h"
#include "tests/graphics/gdi_device_test_support.h"
#include "tests/graphics/metafile_device_image_compare.h"
#include "tests/graphics/metafile_device_sample.h"
#include "tests/main/test_support.h"

#include <QPainter>
#include <QSvgRenderer>
#include <gtest/gtest.h>

#include <set>

namespace {

struct ReadRecord {
    uint16_t function;
    std::vector<int16_t> parameters;
};

// The records come back in file order, as copies that stay valid once the metafile is gone. A
// malformed stream fails the calling test here, but the records read up to that point are still
// returned.
std::vector<ReadRecord> ReadRecords(const std::vector<uint8_t>& bytes)
{
    std::vector<ReadRecord> out;
    CWmfRecordReader reader(bytes);
    WmfRecord record;
    while (reader.Next(record)) {
        ReadRecord r {record.function, {}};
        // The first six bytes are the 32-bit record size and the 16-bit function number, so
        // parameters start at offset 6. The bound is on the end of the word, so a trailing odd
        // byte is left out and not read past the end.
        for (size_t at = 6; at + 2 <= record.bytes.Size(); at += 2)
            r.parameters.push_back(record.bytes.S16(at));
        out.push_back(r);
    }
    // The loop ends on any false from Next, so the status is what tells a proper end from a broken
    // record. EXPECT is used because gtest's ASSERT macros cannot stand in a function that returns
    // a value.
    EXPECT_EQ(reader.GetStatus(), WmfReadStatus::kOk);
    return out;
}

// File order is kept, so index 0 of the result is the first such record written and back() is the
// last.
std::vector<ReadRecord> Only(const std::vector<ReadRecord>& records, uint16_t function)
{
    std::vector<ReadRecord> out;
    for (const ReadRecord& r : records)
        if (r.function == function)
            out.push_back(r);
    return out;
}

constexpr uint16_t kSetMapMode = 0x0103, kSetWindowOrg = 0x020B, kSetWindowExt = 0x020C, kPatBlt = 0x061D,
                   kPolyline = 0x0325, kSelectObject = 0x012D, kCreatePen = 0x02FA, kEof = 0x0000;

class MetafileDevice : public gditest::GraphicsLibraryTest { };

TEST_F(MetafileDevice, OpeningSetsTheMappingAndClearingFillsTheInclusiveExtents)
{
    CMetafileDevice device;
    ASSERT_EQ(device.Open(nullptr, {0, 0, 640, 480}, 1000), 1);
    device.ClearRect(nullptr);
    std::unique_ptr<WindowsMetafile> metafile = device.Close();
    ASSERT_NE(metafile, nullptr);
    std::vector<ReadRecord> records = ReadRecords(metafile->bytes);
    // The three indexed reads below rely on this check; the mapping records have to be the very
    // first ones, before any drawing.
    ASSERT_GE(records.size(), 3u);
    EXPECT_EQ(records[0].function, kSetMapMode);
    // Mode 8 is the anisotropic mode, in which the window extents set below take effect.
    EXPECT_EQ(records[0].parameters, (std::vector<int16_t> {8}));
    EXPECT_EQ(records[1].function, kSetWindowOrg);
    EXPECT_EQ(records[1].parameters, (std::vector<int16_t> {0, 0}));
    EXPECT_EQ(records[2].function, kSetWindowExt);
    // Windows metafiles store call parameters in reverse, so the height 480 comes before the width
    // 640.
    EXPECT_EQ(records[2].parameters, (std::vector<int16_t> {480, 640}));
    std::vector<ReadRecord> fills = Only(records, kPatBlt);
    // Exactly one fill is expected, and the check also guards the indexing of fills[0]. Both ends
    // of 0 to 640 belong to the picture, hence 641 units across and not 640.
    ASSERT_EQ(fills.size(), 1u);
    // Raster operation (two words), height, width, top, left: 641 x 481 logical units.
    EXPECT_EQ(std::vector<int16_t>(fills[0].parameters.begin() + 2, fills[0].parameters.end()),
        (std::vector<int16_t> {481, 641, 0, 0}));
    EXPECT_EQ(records.back().function, kEof);
    EXPECT_FALSE(device.IsOpen());
}

TEST_F(MetafileDevice, WorldYGrowsUpwardsAndCoordinatesAreClampedTo16Bits)
{
    CMetafileDevice device;
    ASSERT_EQ(device.Open(nullptr, {0, 0, 640, 480}, 1000), 1);
    device.SetWorldRect({0, 0, 640, 480}, true);
    device.SetLineAttributes(CLineAttributes(0, 1, 0, kWidthPixels));
    const std::vector<FloatPoint> line = {{0, 0}, {640, 480}};
    device.DrawPolyline(line, true);
    const std::vector<FloatPoint> far = {{0, 0}, {1e7f, -1e7f}};
    // The second point lies far outside the 16-bit range in both directions. Because y is turned
    // over, world y -1e7 becomes about 480 + 1e7, so x and y both end at the upper limit, 32767.
    device.DrawPolyline(far, false);
    std::vector<ReadRecord> polylines = Only(ReadRecords(device.Close()->bytes), kPolyline);
    ASSERT_EQ(polylines.size(), 2u);
    // The first word is the point count, and the points follow as x, y, not reversed as call
    // parameters are. World (0, 0) is the bottom left, recorded as (0, 480), and (640, 480) is the
    // top right, recorded as (640, 0).
    EXPECT_EQ(polylines[0].parameters, (std::vector<int16_t> {2, 0, 480, 640, 0}));
    EXPECT_EQ(polylines[1].parameters, (std::vector<int16_t> {2, 0, 480, 32767, 32767}));
}

// Thirty pens are made one after another. If replaced pens were not deleted, or their slots not
// taken again, the slot numbers would climb with the number of pens and the bound on the highest
// one would fail.
TEST_F(MetafileDevice, PensTakeTheLowestFreeSlotAndReadBackWithTheirColours)
{
    CMetafileDevice device;
    ASSERT_EQ(device.Open(nullptr, {0, 0, 100, 100}, 1000), 1);
    device.SetWorldRect({0, 0, 100, 100}, true);
    for (int i = 0; i < 30; ++i) {
        // A different colour index for each line forces a new pen each time, which is why 30 pen
        // records are expected below.
        device.SetLineAttributes(CLineAttributes(0, 48 + i, 0, kWidthPixels));
        const std::vector<FloatPoint> line = {{float(i), 0}, {float(i), 100}};
        device.DrawPolyline(line, true);
    }
    std::unique_ptr<WindowsMetafile> metafile = device.Close();
    std::vector<ReadRecord> records = ReadRecords(metafile->bytes);
    EXPECT_EQ(Only(records, kCreatePen).size(), 30u);
    std::set<int> slots;
    // The only parameter of a select record is the slot number; the set is ordered, so its last
    // element is the highest slot used.
    for (const ReadRecord& r : Only(records, kSelectObject))
        slots.insert(r.parameters.at(0));
    // A pen, the brush and the font at most, and one more while a pen is being replaced.
    EXPECT_LE(*slots.rbegin(), 3);

    CGraphicGroup group;
    CWindowsMetafileImporter importer;
    // The importer is fed the placeable form, while the record checks above read the plain bytes,
    // so both forms get exercised.
    ASSERT_EQ(importer.ImportBytes(metafile->placeableBytes, group), 0);
    int i = 0;
    for (const CGraphicObject& child : group.Children()) {
        auto* polyline = dynamic_cast<const CPolylinePrimitive*>(&child);
        ASSERT_NE(polyline, nullptr);
        // Colours are compared by value and not by index, so the importer may pick another index
        // that holds the same colour. Children are expected in drawing order, the i-th line having
        // colour 48 + i.
        EXPECT_EQ(g_colorTable->GetColorValue(polyline->GetLineAttributes()->GetColorIndex()),
            g_colorTable->GetColorValue(48 + i));
        ++i;
    }
    // Without this count, an import that lost lines at the end, or all of them, would pass the
    // loop unnoticed.
    EXPECT_EQ(i, 30);
}

TEST_F(MetafileDevice, TextFontsRasterOperationsAndPixelsAreRecorded)
{
    CMetafileDevice device;
    ASSERT_EQ(device.Open(nullptr, {0, 0, 200, 100}, 1000), 1);
    device.SetWorldRect({0, 0, 200, 100}, true);
    CTextAttributes text("Liberation Sans", 700, 1, 20, 1, 0, 2, 0, 0, kAlignLeft, kAlignBaseline);
    device.SetTextAttributes(text);
    // The accented letter lies outside ASCII, so a mismatch between the encoding written and the
    // one read back would show in the text comparison below.
    device.DrawText("Caf\u00e9", {10, 50}, true);
    device.SetRasterOperation(kRasterXorPen);
    device.SetLineAttributes(CLineAttributes(0, 1, 0, kWidthPixels));
    const std::vector<FloatPoint> line = {{0, 0}, {100, 100}};
    device.DrawPolyline(line, true);
    device.MakeCurrent();
    // Nothing ends the drawing explicitly after this; Close has to do it, as the test of closing
    // while current checks.
    device.FillPixels({5, 5, 5, 5});
    std::unique_ptr<WindowsMetafile> metafile = device.Close();
    std::vector<ReadRecord> records = ReadRecords(metafile->bytes);
    std::vector<ReadRecord> rops = Only(records, 0x0104);
    ASSERT_FALSE(rops.empty());
    // Other raster operation records may come earlier, so the last one is checked: the one in
    // force when the line was drawn.
    EXPECT_EQ(rops.back().parameters.at(0), kRasterXorPen);
    // Pixels of a tiny shape are a small rectangle without a pen: bottom, right, top, left.
    std::vector<ReadRecord> boxes = Only(records, 0x041B);
    ASSERT_EQ(boxes.size(), 1u);
    // The box from 5 to 5 covers one pixel. GDI's Rectangle leaves out the right and bottom edges,
    // which needs 6, and without a pen it comes out one unit smaller still, which needs 7.
    EXPECT_EQ(boxes[0].parameters, (std::vector<int16_t> {7, 7, 5, 5}));

    CGraphicGroup group;
    CWindowsMetafileImporter importer;
    ASSERT_EQ(importer.ImportBytes(metafile->placeableBytes, group), 0);
    // The group also holds the line and the pixel box, so the text is searched for by type; if
    // there were several texts, the last would be kept.
    const CTextStringPrimitive* found = nullptr;
    for (const CGraphicObject& child : group.Children())
        if (auto* t = dynamic_cast<const CTextStringPrimitive*>(&child))
            found = t;
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found->GetText(), "Caf\u00e9");
    EXPECT_EQ(found->GetTextAttributes()->GetFaceName(), "Liberation Sans");
    EXPECT_EQ(found->GetTextAttributes()->GetWeight(), 700);
    EXPECT_EQ(found->GetTextAttributes()->GetItalic(), 1);
    EXPECT_EQ(g_colorTable->GetColorValue(found->GetTextAttributes()->GetColorIndex()),
        g_colorTable->GetColorValue(2));
}

TEST_F(MetafileDevice, ClosingWhileCurrentEndsTheDrawingFirst)
{
    CMetafileDevice device;
    ASSERT_EQ(device.Open(nullptr, {0, 0, 100, 100}, 1000), 1);
    device.SetWorldRect({0, 0, 100, 100}, true);
    device.MakeCurrent();
    const std::vector<FloatPoint> line = {{0, 0}, {50, 50}};
    device.DrawPolyline(line, true);
    ASSERT_TRUE(device.IsCurrent());
    std::unique_ptr<WindowsMetafile> metafile = device.Close();
    EXPECT_FALSE(device.IsCurrent());
    std::vector<ReadRecord> records = ReadRecords(metafile->bytes);
    EXPECT_EQ(Only(records, kPolyline).size(), 1u);
    // The state saved when drawing began is restored after the drawing.
    auto polyline = std::find_if(
        records.begin(), records.end(), [](const ReadRecord& r) { return r.function == kPolyline; });
    // The search starts at the polyline, so a restore record (0x0127) written before it does not
    // count. If there were no polyline, the range would be empty and the check would fail too.
    EXPECT_NE(std::find_if(polyline, records.end(), [](const ReadRecord& r) { return r.function == 0x0127; }),
        records.end());
}

TEST_F(MetafileDevice, ADeviceNeverOpenedHasNothingToClose)
{
    CMetafileDevice device;
    EXPECT_EQ(device.Close(), nullptr);
    // Clearing a device that is not open has to be harmless; the test passes by getting past this
    // call.
    device.ClearRect(nullptr);
}

TEST_F(MetafileDevice, AFileThatCannotBeCreatedFailsTheOpening)
{
    CMetafileDevice device;
    const std::string name = "/nonexistent/folder/picture.wmf";
    // Open returns 0 on failure and 1 on success. The device must also stay closed, so that a
    // failed opening does not look usable.
    EXPECT_EQ(device.Open(&name, {0, 0, 10, 10}, 1000), 0);
    EXPECT_FALSE(device.IsOpen());
}

// Our drawing of the sample on an image device, and through the metafile device in a file.
struct SampleOutputs {
    QImage drawn;
    std::unique_ptr<WindowsMetafile> metafile;
};

// Both devices get the same size and the same 96, so the two drawings can be compared pixel by
// pixel. A failed Open is only recorded here, so callers check the metafile for null before using
// it.
SampleOutputs DrawSampleBothWays(const std::string& fileName, bool clipboardForms)
{
    SampleOutputs out;
    gditest::CImageDevice image(400, 300, 96);
    sampletest::DrawSample(image);
    // The deep copy lets the picture outlive the image device, which is destroyed when this
    // function returns.
    out.drawn = image.Picture().copy();
    CMetafileDevice device;
    device.SetClipboardForms(clipboardForms);
    EXPECT_EQ(device.Open(&fileName, {0, 0, 400, 300}, 96), 1);
    sampletest::DrawSample(device);
    out.metafile = device.Close();
    return out;
}

TEST_F(MetafileDevice, AnIndependentReaderSeesOurDrawing)
{
    REQUIRE_ORACLE(testsupport::HaveProgram("wmf2svg"), "libwmf's wmf2svg (libwmf-bin)");
    testsupport::ScratchDir dir;
    SampleOutputs outputs = DrawSampleBothWays((dir / "sample.wmf").string(), false);
    ASSERT_NE(outputs.metafile, nullptr);
    // The file on disk must be byte for byte the placeable form that Close hands back.
    EXPECT_EQ(testsupport::ReadBytes(dir / "sample.wmf"), outputs.metafile->placeableBytes);
    ASSERT_EQ(testsupport::RunCommand("wmf2svg -o '" + (dir / "sample.svg").string() + "' '"
                  + (dir / "sample.wmf").string() + "'"),
        0);
    // libwmf fills solid areas half transparent in the transparent background mode, which GDI
    // applies only to hatches, dashes and text, and gives its polylines no fill rule (SVG then
    // fills them black): read its fills as opaque and its polylines as lines.
    std::vector<unsigned char> svgBytes = testsupport::ReadBytes(dir / "sample.svg");
    QByteArray svgText(reinterpret_cast<const char*>(svgBytes.data()), qsizetype(svgBytes.size()));
    svgText.replace("fill-opacity:0.5", "fill-opacity:1.0");
    svgText.replace("style=\"stroke-width", "style=\"fill:none; stroke-width");
    QSvgRenderer svg(svgText);
    ASSERT_TRUE(svg.isValid());
    QImage read(400, 300, QImage::Format_RGB32);
    // A new QImage has undefined contents and the SVG paints only its shapes, so the background
    // must be filled first.
    read.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&read);
        svg.render(&painter, QRectF(0, 0, 400, 300));
    }
    // Text is left to each renderer's fonts; the shapes must agree.
    EXPECT_GE(imagetest::WorstShare(read, outputs.drawn, 3, false), 0.9);
}

TEST_F(MetafileDevice, ClipboardFormsHoldTheSameDrawing)
{
    testsupport::ScratchDir dir;
    SampleOutputs outputs = DrawSampleBothWays((dir / "sample.wmf").string(), true);
    ASSERT_NE(outputs.metafile, nullptr);
    const QImage& image = outputs.metafile->image;
    // The extents are inclusive, so 0 to 400 by 0 to 300 is 401 x 301 pixels. The extra column and
    // row are cut off below to match the 400 x 300 drawing.
    ASSERT_EQ(image.size(), QSize(401, 301));
    EXPECT_GE(imagetest::WorstShare(image.copy(0, 0, 400, 300), outputs.drawn, 2, true), 0.95);
    QSvgRenderer svg(outputs.metafile->svg);
    ASSERT_TRUE(svg.isValid());
    QImage rendered(401, 301, QImage::Format_RGB32);
    rendered.fill(Qt::white);
    {
        QPainter painter(&rendered);
        // Rendering at the full 401 x 301 keeps one unit to one pixel; squeezing it into 400 x 300
        // would shift shapes slightly before the comparison.
        svg.render(&painter, QRectF(0, 0, 401, 301));
    }
    EXPECT_GE(imagetest::WorstShare(rendered.copy(0, 0, 400, 300), outputs.drawn, 2, false), 0.9);
}

} // namespace
