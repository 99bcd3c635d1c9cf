// Import of enhanced and Windows metafiles: files written by other programs against other
// renderers' images of them, the conversion rules on small hand-made files, and bad input.
#include "graphics/color_table.h"
#include "graphics/ellipse_primitive.h"
#include "graphics/graphic_group.h"
#include "graphics/graphics_library.h"
#include "graphics/polygon_primitive.h"
#include "graphics/polygon_set_primitive.h"
#include "graphics/polyline_primitive.h"
#include "graphics/rectangle_primitive.h"
#include "graphics/text_string_primitive.h"
#include "graphics/window_surface.h"
#include "mapmodel/metafile/emf_importer.h"
#include "mapmodel/metafile/wmf_importer.h"
#include "metafile_test_bytes.h"
#include "tests/graphics/metafile_device_image_compare.h"
#include "tests/main/test_support.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

using metafiletest::EmfBuilder;
using metafiletest::WmfBuilder;

namespace {

// EMF record numbers used below.
enum : uint32_t {
    kPolygon = 3,
    kPolyline = 4,
    kPolylineTo = 6,
    kPolyPolygon = 8,
    kMoveTo = 27,
    kSelectObject = 37,
    kCreatePen = 38,
    kCreateBrush = 39,
    kEllipse = 42,
    kRectangle = 43,
    kLineTo = 54,
    kBeginPath = 59,
    kEndPath = 60,
    kFillPath = 62,
    kTextA = 83,
    kTextW = 84,
};
// Stock objects are named by an index with the high bit set.
constexpr int32_t kStock = int32_t(0x80000000u);

std::vector<const CGraphicObject*> ChildrenOf(const CGraphicGroup& group)
{
    std::vector<const CGraphicObject*> out;
    for (const CGraphicObject& child : group.Children())
        out.push_back(&child);
    return out;
}

template <typename T> int CountOf(const CGraphicGroup& group)
{
    int n = 0;
    for (const CGraphicObject* child : ChildrenOf(group))
        n += dynamic_cast<const T*>(child) != nullptr;
    return n;
}

int ImportEmf(const std::vector<uint8_t>& bytes, CGraphicGroup& group)
{
    CEnhancedMetafileImporter importer;
    return importer.ImportBytes(bytes, group);
}

// A polygon record (32-bit points) of the points given as x, y pairs.
std::vector<int32_t> PolyFields(std::vector<int32_t> xy)
{
    std::vector<int32_t> f = {0, 0, 0, 0, int32_t(xy.size() / 2)};
    f.insert(f.end(), xy.begin(), xy.end());
    return f;
}

EmfBuilder& AddRecord(EmfBuilder& b, uint32_t type, const std::vector<int32_t>& fields)
{
    std::vector<uint8_t> raw;
    for (int32_t v : fields)
        for (int i = 0; i < 4; ++i)
            raw.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    return b.Raw(type, raw);
}

// The text record: reference point, count, the string's offset, options, and the characters.
std::vector<uint8_t> TextFields(const std::u16string& text, bool wide)
{
    metafiletest::ByteWriter w;
    w.S32(0).S32(0).S32(0).S32(0).U32(1).F32(1).F32(1); // bounds, graphics mode, scales
    w.S32(100).S32(50).U32(uint32_t(text.size())).U32(76).U32(0);
    w.S32(0).S32(0).S32(0).S32(0).U32(0); // rectangle, spacing offset
    for (char16_t c : text) {
        if (wide)
            w.U16(c);
        else
            w.bytes.push_back(uint8_t(c));
    }
    return w.bytes;
}

// ---- Files written by other programs, against other renderers' images of them ----

// Draws the imported picture's bounds (the importer's target rectangle) through a window
// surface into an image of the reference's size.
QImage Render(CGraphicGroup& group, const CEnhancedMetafileImporter& importer, QSize size)
{
    CWindowSurface surface(false);
    surface.SetSize(size.width(), size.height(), 0);
    surface.SetWorldRect(importer.GetTransform().GetDeviceRect(), true);
    surface.SetDeviceRectInt({0, 0, size.width(), size.height()});
    surface.ClearRect(nullptr);
    group.Draw(surface, true);
    surface.EndIfCurrent();
    return surface.FrontImage().copy();
}

struct RenderedFixture {
    const char* file;
    bool windows;
    const char* reference;
    // The share of each colour's pixels that must match; black (outlines and text, whose fonts
    // and stroke rules differ between renderers) needs half.
    double minimumOverlap;
    // How far (percent of the width) a pixel may lie from its match.
    int radiusPercent;
};

class ImportedFixture : public testing::TestWithParam<RenderedFixture> { };

// Imports the file and compares our drawing of it with the reference image, colour by colour.
void ExpectImportLooksLike(const std::string& file, const RenderedFixture& f)
{
    CGraphicGroup group;
    CWindowsMetafileImporter wmf;
    CEnhancedMetafileImporter emf;
    CEnhancedMetafileImporter& importer = f.windows ? wmf : emf;
    ASSERT_EQ(importer.ImportFile(file, group), 0) << file;
    QImage reference(QString::fromStdString(testsupport::Fixture(std::string("metafile/") + f.reference)));
    ASSERT_FALSE(reference.isNull());
    QImage ours = Render(group, importer, reference.size());
    imagetest::ColourMasks a(ours), b(reference.convertToFormat(QImage::Format_RGB32));
    // Both ways: what we draw the reference has, and what the reference draws we have, within
    // the renderers' differences in mapping frame or bounds and in rounding.
    int radius = reference.width() * f.radiusPercent / 100;
    for (const auto& shares : {a.CoveredBy(b, radius), b.CoveredBy(a, radius)}) {
        for (auto [colour, share] : shares) {
            double minimum = colour == 1 ? 0.5 : f.minimumOverlap;
            EXPECT_GE(share, minimum) << file << " colour class " << colour;
        }
    }
}

TEST_P(ImportedFixture, LooksLikeTheIndependentRenderersImage)
{
    ExpectImportLooksLike(testsupport::Fixture(std::string("metafile/") + GetParam().file), GetParam());
}

// libemf2svg measures LibreOffice's reference device in whole millimetres where the header also
// gives micrometres, which draws that picture 2% larger. Inkscape's Windows metafile is compared
// with librsvg's drawing of the SVG it was made from.
const RenderedFixture kInkscapeWmf {"inkscape_shapes.wmf", true, "shapes_rsvg.png", 0.9, 1};

INSTANTIATE_TEST_SUITE_P(Fixtures, ImportedFixture,
    testing::Values(
        RenderedFixture {"libreoffice_shapes.emf", false, "libreoffice_shapes_emf2svg.png", 0.9, 2},
        RenderedFixture {"libreoffice_shapes.wmf", true, "libreoffice_shapes_wmf2svg.png", 0.9, 1},
        RenderedFixture {"libemf_gdi_shapes.emf", false, "libemf_gdi_shapes_emf2svg.png", 0.9, 1},
        kInkscapeWmf));

uint32_t StatedWords(const std::vector<uint8_t>& placeable)
{
    return placeable[28] | placeable[29] << 8 | placeable[30] << 16 | uint32_t(placeable[31]) << 24;
}

// Inkscape's placeable Windows metafile states a size that counts the placeable header too;
// libwmf and LibreOffice read it, and so do we.
TEST(MetafileImport, InkscapesWindowsMetafileCountsItsPlaceableHeaderInItsSize)
{
    const std::vector<uint8_t> bytes
        = testsupport::ReadBytes(testsupport::Fixture("metafile/inkscape_shapes.wmf"));
    ASSERT_GT(bytes.size(), 32u);
    EXPECT_EQ(StatedWords(bytes) * 2, bytes.size());
    CGraphicGroup group;
    CWindowsMetafileImporter importer;
    ASSERT_EQ(importer.ImportBytes(bytes, group), 0);
    EXPECT_EQ(CountOf<CPolygonPrimitive>(group), 4); // the framed rectangle, triangle, box and "M"
    EXPECT_EQ(CountOf<CPolygonSetPrimitive>(group), 2); // "a" and "p" with their holes
    EXPECT_EQ(CountOf<CPolylinePrimitive>(group), 1);
}

// Inkscape's enhanced metafile draws every shape, its text included, as a path, which the
// import leaves out: it reads as an empty picture of the page's shape (200 x 120).
TEST(MetafileImport, InkscapesEnhancedMetafileReadsButHoldsOnlyPaths)
{
    CGraphicGroup group;
    CEnhancedMetafileImporter importer;
    ASSERT_EQ(importer.ImportFile(testsupport::Fixture("metafile/inkscape_shapes.emf"), group), 0);
    EXPECT_TRUE(ChildrenOf(group).empty());
    const FloatRect target = importer.GetTransform().GetDeviceRect();
    EXPECT_NEAR(target.x1 - target.x0, 1, 1e-3);
    EXPECT_NEAR(target.y1 - target.y0, 0.6, 0.01); // the frame in whole hundredths of a millimetre
}

// The Inkscape that is installed writes the same drawing in both forms, and they read as the
// committed files do.
TEST(MetafileImport, WhatInkscapeWritesNowReads)
{
    REQUIRE_ORACLE(testsupport::HaveProgram("inkscape"), "Inkscape (inkscape)");
    testsupport::ScratchDir dir;
    std::filesystem::copy_file(testsupport::Fixture("metafile/shapes.svg"), dir / "shapes.svg");
    const std::string folder = dir.Path().string();
    ASSERT_EQ(testsupport::RunCommand("cd '" + folder + "' && HOME='" + folder
                  + "' inkscape --export-type=emf,wmf shapes.svg >/dev/null 2>&1"),
        0);
    ExpectImportLooksLike((dir / "shapes.wmf").string(), kInkscapeWmf);
    CGraphicGroup group;
    CEnhancedMetafileImporter importer;
    EXPECT_EQ(importer.ImportFile((dir / "shapes.emf").string(), group), 0);
}

TEST(MetafileImport, LibEmfFileGivesOnePrimitivePerDrawingRecord)
{
    CGraphicGroup group;
    CEnhancedMetafileImporter importer;
    ASSERT_EQ(importer.ImportFile(testsupport::Fixture("metafile/libemf_gdi_shapes.emf"), group), 0);
    EXPECT_EQ(CountOf<CRectanglePrimitive>(group), 1);
    EXPECT_EQ(CountOf<CEllipsePrimitive>(group), 1);
    EXPECT_EQ(CountOf<CPolylinePrimitive>(group), 2); // the arc and the line
    EXPECT_EQ(CountOf<CPolygonPrimitive>(group), 1);
    EXPECT_EQ(CountOf<CPolygonSetPrimitive>(group), 1);
    ASSERT_EQ(CountOf<CTextStringPrimitive>(group), 1);
    for (const CGraphicObject* child : ChildrenOf(group)) {
        if (auto* text = dynamic_cast<const CTextStringPrimitive*>(child)) {
            EXPECT_EQ(*text->GetText(), "Map");
            EXPECT_EQ(text->GetTextAttributes()->GetFaceName(), "Liberation Sans");
            EXPECT_EQ(text->GetTextAttributes()->GetVerticalAlignment(), kAlignBaseline);
            // 40 logical units in an 800-unit window over 400 pixels, in a picture 1 wide.
            EXPECT_NEAR(text->GetTextAttributes()->GetHeight(), 20.0 / 400, 1e-4);
        }
        if (auto* set = dynamic_cast<const CPolygonSetPrimitive*>(child)) {
            EXPECT_EQ(set->GetFillAttributes()->GetInteriorStyle(), kInteriorHatch);
            EXPECT_EQ(set->GetFillAttributes()->GetHatchIndex(), 5); // cross
            EXPECT_EQ(set->GetRingCount(), 2);
        }
        if (auto* polygon = dynamic_cast<const CPolygonPrimitive*>(child)) // drawn with the null pen
            EXPECT_EQ(polygon->GetEdgeAttributes()->GetVisible(), 0);
    }
}

// ---- The conversion rules ----

TEST(MetafileImport, WideFrameFillsTheMiddleHalfOfTheUnitSquare)
{
    EmfBuilder b({0, 0, 200, 100}, {0, 0, 2000, 1000});
    AddRecord(b, kRectangle, {0, 0, 200, 100});
    CGraphicGroup group;
    CEnhancedMetafileImporter importer;
    ASSERT_EQ(importer.ImportBytes(b.Finish(), group), 0);
    FloatRect box {};
    group.GetBoundingBox(box);
    EXPECT_NEAR(box.x0, 0, 1e-6);
    EXPECT_NEAR(box.x1, 1, 1e-6);
    EXPECT_NEAR(box.y0, 0.25, 1e-6);
    EXPECT_NEAR(box.y1, 0.75, 1e-6);
}

TEST(MetafileImport, PictureIsNotUpsideDown)
{
    // A triangle pointing up on the page (its apex at the top, small y) points up in the picture.
    EmfBuilder b({0, 0, 100, 100}, {0, 0, 1000, 1000});
    AddRecord(b, kPolygon, PolyFields({0, 100, 50, 0, 100, 100}));
    CGraphicGroup group;
    ASSERT_EQ(ImportEmf(b.Finish(), group), 0);
    auto* polygon = dynamic_cast<const CPolygonPrimitive*>(ChildrenOf(group).at(0));
    ASSERT_NE(polygon, nullptr);
    EXPECT_NEAR(polygon->GetPoints()[1].y, 1, 1e-6);
    EXPECT_NEAR(polygon->GetPoints()[0].y, 0, 1e-6);
}

TEST(MetafileImport, ZeroHeightBoundsStillImport)
{
    EmfBuilder b({0, 50, 100, 50}, {0, 0, 1000, 0});
    AddRecord(b, kPolyline, PolyFields({0, 50, 100, 50}));
    CGraphicGroup group;
    ASSERT_EQ(ImportEmf(b.Finish(), group), 0);
    EXPECT_EQ(CountOf<CPolylinePrimitive>(group), 1);
}

TEST(MetafileImport, PolygonsAreClosedOnce)
{
    EmfBuilder b({0, 0, 100, 100}, {0, 0, 1000, 1000});
    AddRecord(b, kPolygon, PolyFields({0, 0, 100, 0, 100, 100}));
    AddRecord(b, kPolygon, PolyFields({0, 0, 100, 0, 100, 100, 0, 0}));
    CGraphicGroup group;
    ASSERT_EQ(ImportEmf(b.Finish(), group), 0);
    auto children = ChildrenOf(group);
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(dynamic_cast<const CPolygonPrimitive*>(children[0])->GetCount(), 4);
    EXPECT_EQ(dynamic_cast<const CPolygonPrimitive*>(children[1])->GetCount(), 4);
}

TEST(MetafileImport, NullPenDropsPolylinesButNotRectangles)
{
    EmfBuilder b({0, 0, 100, 100}, {0, 0, 1000, 1000});
    b.Record(kSelectObject, {kStock | 8}); // the null pen
    AddRecord(b, kPolyline, PolyFields({0, 0, 100, 100}));
    AddRecord(b, kRectangle, {10, 10, 90, 90});
    CGraphicGroup group;
    ASSERT_EQ(ImportEmf(b.Finish(), group), 0);
    auto children = ChildrenOf(group);
    ASSERT_EQ(children.size(), 1u);
    auto* rectangle = dynamic_cast<const CRectanglePrimitive*>(children[0]);
    ASSERT_NE(rectangle, nullptr);
    EXPECT_EQ(rectangle->GetEdgeAttributes()->GetVisible(), 0);
}

TEST(MetafileImport, PathsProduceNothing)
{
    EmfBuilder b({0, 0, 100, 100}, {0, 0, 1000, 1000});
    b.Record(kBeginPath, {});
    AddRecord(b, kPolygon, PolyFields({0, 0, 100, 0, 100, 100}));
    b.Record(kEndPath, {});
    b.Record(kFillPath, {0, 0, 100, 100});
    AddRecord(b, kEllipse, {0, 0, 50, 50});
    CGraphicGroup group;
    ASSERT_EQ(ImportEmf(b.Finish(), group), 0);
    auto children = ChildrenOf(group);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_NE(dynamic_cast<const CEllipsePrimitive*>(children[0]), nullptr);
}

TEST(MetafileImport, EqualPensAndBrushesShareAttributeObjects)
{
    EmfBuilder b({0, 0, 100, 100}, {0, 0, 1000, 1000});
    b.Record(kCreatePen, {1, 0, 3, 0, 0x0000FF});
    b.Record(kSelectObject, {1});
    b.Record(kCreateBrush, {2, 0, 0x00FF00, 0});
    b.Record(kSelectObject, {2});
    AddRecord(b, kPolygon, PolyFields({0, 0, 50, 0, 50, 50}));
    AddRecord(b, kPolygon, PolyFields({50, 50, 100, 50, 100, 100}));
    b.Record(kCreateBrush, {3, 0, 0xFF0000, 0});
    b.Record(kSelectObject, {3});
    AddRecord(b, kPolygon, PolyFields({0, 50, 50, 50, 50, 100}));
    CGraphicGroup group;
    ASSERT_EQ(ImportEmf(b.Finish(), group), 0);
    auto children = ChildrenOf(group);
    ASSERT_EQ(children.size(), 3u);
    auto* a = dynamic_cast<const CPolygonPrimitive*>(children[0]);
    auto* c = dynamic_cast<const CPolygonPrimitive*>(children[1]);
    auto* d = dynamic_cast<const CPolygonPrimitive*>(children[2]);
    EXPECT_EQ(a->GetEdgeAttributes(), c->GetEdgeAttributes());
    EXPECT_EQ(a->GetFillAttributes(), c->GetFillAttributes());
    EXPECT_EQ(a->GetEdgeAttributes(), d->GetEdgeAttributes());
    EXPECT_NE(a->GetFillAttributes(), d->GetFillAttributes());
    // The pen's colour and width, its width converted to device pixels.
    EXPECT_EQ(a->GetEdgeAttributes()->GetWidth(), 3);
    EXPECT_EQ(a->GetEdgeAttributes()->GetWidthMode(), kWidthPixels);
    EXPECT_EQ(CColorTable::Defaults().GetColorValue(a->GetEdgeAttributes()->GetColorIndex()), 0x0000FFu);
    EXPECT_EQ(CColorTable::Defaults().GetColorValue(d->GetFillAttributes()->GetColorIndex()), 0xFF0000u);
}

TEST(MetafileImport, WideAndNarrowTextGiveTheSamePrimitive)
{
    std::vector<std::string> texts;
    for (bool wide : {false, true}) {
        EmfBuilder b({0, 0, 200, 100}, {0, 0, 2000, 1000});
        b.Raw(wide ? kTextW : kTextA, TextFields(u"Caf\u00e9", wide));
        CGraphicGroup group;
        ASSERT_EQ(ImportEmf(b.Finish(), group), 0);
        auto* text = dynamic_cast<const CTextStringPrimitive*>(ChildrenOf(group).at(0));
        ASSERT_NE(text, nullptr);
        texts.push_back(*text->GetText());
        EXPECT_NEAR(text->GetAnchor().x, 0.5, 1e-6);
    }
    EXPECT_EQ(texts[0], "Caf\u00e9");
    EXPECT_EQ(texts[0], texts[1]);
}

TEST(MetafileImport, PolylineToStartsAtTheCurrentPosition)
{
    EmfBuilder b({0, 0, 100, 100}, {0, 0, 1000, 1000});
    b.Record(kMoveTo, {10, 10});
    AddRecord(b, kPolylineTo, PolyFields({20, 10, 20, 20}));
    b.Record(kLineTo, {30, 30});
    CGraphicGroup group;
    ASSERT_EQ(ImportEmf(b.Finish(), group), 0);
    auto children = ChildrenOf(group);
    ASSERT_EQ(children.size(), 2u);
    auto* first = dynamic_cast<const CPolylinePrimitive*>(children[0]);
    auto* second = dynamic_cast<const CPolylinePrimitive*>(children[1]);
    ASSERT_EQ(first->GetCount(), 3);
    EXPECT_NEAR(first->GetPoints()[0].x, 0.1, 1e-6);
    // The line starts where the polyline ended.
    EXPECT_NEAR(second->GetPoints()[0].x, 0.2, 1e-6);
    EXPECT_NEAR(second->GetPoints()[0].y, 0.8, 1e-6);
}

TEST(MetafileImport, RecordsPastTheBufferLimitsAreDropped)
{
    std::vector<int32_t> xy;
    for (int i = 0; i < 6501; ++i) {
        xy.push_back(i % 100);
        xy.push_back(i / 100);
    }
    EmfBuilder b({0, 0, 100, 100}, {0, 0, 1000, 1000});
    AddRecord(b, kPolyline, PolyFields(xy));
    AddRecord(b, kPolyline, PolyFields({0, 0, 10, 10}));
    CGraphicGroup group;
    ASSERT_EQ(ImportEmf(b.Finish(), group), 0);
    EXPECT_EQ(CountOf<CPolylinePrimitive>(group), 1);
}

TEST(MetafileImport, StandardWindowsMetafileIsShownAtFourToThree)
{
    WmfBuilder b;
    b.Record(0x020C, {600, 800}); // window extent y, x
    b.Record(0x041B, {600, 800, 0, 0}); // rectangle bottom, right, top, left
    CGraphicGroup group;
    CWindowsMetafileImporter importer;
    ASSERT_EQ(importer.ImportBytes(b.Finish(), group), 0);
    FloatRect box {};
    group.GetBoundingBox(box);
    EXPECT_NEAR(box.x1 - box.x0, 1, 1e-4);
    EXPECT_NEAR(box.y1 - box.y0, 0.75, 1e-4);
}

TEST(MetafileImport, WindowsMetafileObjectsTakeTheLowestFreeSlot)
{
    // Two pens in slots 0 and 1; slot 0 is freed, so the blue brush takes it: selecting slot 0
    // then selects the brush, and the pen of slot 1 stays red.
    WmfBuilder b(0, 0, 100, 100);
    b.Record(0x02FA, {0, 1, 0, 0xFF00, 0}); // pen, green (colour 0x0000FF00)
    b.Record(0x02FA, {0, 1, 0, 0x00FF, 0}); // pen, red (colour 0x000000FF)
    b.Record(0x01F0, {0}); // delete slot 0
    b.Record(0x02FC, {0, 0x0000, 0x00FF, 0}); // brush, blue, in slot 0
    b.Record(0x012D, {0});
    b.Record(0x012D, {1});
    b.Record(0x0324, {3, 0, 0, 100, 0, 100, 100});
    CGraphicGroup group;
    CWindowsMetafileImporter importer;
    ASSERT_EQ(importer.ImportBytes(b.Finish(), group), 0);
    auto* polygon = dynamic_cast<const CPolygonPrimitive*>(ChildrenOf(group).at(0));
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(
        CColorTable::Defaults().GetColorValue(polygon->GetFillAttributes()->GetColorIndex()), 0xFF0000u);
    EXPECT_EQ(
        CColorTable::Defaults().GetColorValue(polygon->GetEdgeAttributes()->GetColorIndex()), 0x0000FFu);
}

TEST(MetafileImport, ClipboardWithOnlyTextHoldsNoMetafile)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText("just text");
    CGraphicGroup group;
    CEnhancedMetafileImporter importer;
    EXPECT_EQ(importer.ImportClipboard(group), CEnhancedMetafileImporter::kNoClipboardMetafile);

    auto* data = new QMimeData;
    std::vector<uint8_t> bytes
        = testsupport::ReadBytes(testsupport::Fixture("metafile/libemf_gdi_shapes.emf"));
    data->setData(
        "image/x-emf", QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    clipboard->setMimeData(data);
    EXPECT_EQ(importer.ImportClipboard(group), 0);
    EXPECT_EQ(CountOf<CEllipsePrimitive>(group), 1);
}

// ---- Bad input ----

struct BadFile {
    const char* name;
    std::vector<uint8_t> bytes;
    bool windows;
    int expected;
};

std::vector<uint8_t> Truncated(std::vector<uint8_t> bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}

std::vector<BadFile> BadFiles()
{
    std::vector<uint8_t> good = EmfBuilder({0, 0, 10, 10}, {0, 0, 100, 100}).Finish();
    std::vector<BadFile> files;
    files.push_back({"empty", {}, false, -2});
    files.push_back({"shorter than a header", Truncated(good, 60), false, -2});
    {
        auto bytes = good;
        bytes[40] = 'X'; // the signature
        files.push_back({"no signature", bytes, false, -2});
    }
    {
        EmfBuilder b({0, 0, 10, 10}, {0, 0, 100, 100});
        AddRecord(b, kPolyline, {0, 0, 0, 0, 1000000, 1, 2}); // a million points in 8 bytes
        files.push_back({"point count past the record", b.Finish(), false, -3});
    }
    {
        EmfBuilder b({0, 0, 10, 10}, {0, 0, 100, 100});
        AddRecord(b, kPolyline, {0, 0, 0, 0, int32_t(0xE0000000), 1, 2}); // wraps 32-bit products
        files.push_back({"point count that wraps", b.Finish(), false, -3});
    }
    {
        EmfBuilder b({0, 0, 10, 10}, {0, 0, 100, 100});
        AddRecord(b, kPolyPolygon, {0, 0, 0, 0, 2, 3, 2, 2, 0, 0, 1, 1, 2, 2}); // rings of 4 in 3 points
        files.push_back({"ring counts past the points", b.Finish(), false, -3});
    }
    {
        EmfBuilder b({0, 0, 10, 10}, {0, 0, 100, 100});
        std::vector<uint8_t> text = TextFields(u"abc", false);
        text[40] = 0xF0; // the string's offset, far outside
        b.Raw(kTextA, text);
        files.push_back({"text offset past the record", b.Finish(), false, -3});
    }
    {
        auto bytes = good;
        bytes[88 + 4] = 0xFF; // the end-of-file record's size runs past the file
        files.push_back({"record size past the file", bytes, false, -2});
    }
    {
        auto bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[88 + 4 + i] = 0; // a record of size 0 would never advance
        files.push_back({"record of size 0", bytes, false, -2});
    }
    {
        EmfBuilder b({0, 0, 10, 10}, {0, 0, 100, 100});
        b.Record(250, {1, 2, 3});
        AddRecord(b, kRectangle, {0, 0, 10, 10});
        files.push_back({"unknown record is skipped", b.Finish(), false, 0});
    }
    {
        WmfBuilder b(0, 0, 100, 100);
        b.Record(0x041B, {10, 10, 0, 0});
        files.push_back({"placeable size past the file", b.Finish(100), true, -2});
    }
    {
        WmfBuilder b(0, 0, 100, 100);
        b.Record(0x041B, {10, 10, 0, 0});
        files.push_back({"placeable size counting the placeable header", b.Finish(11), true, 0});
        files.push_back({"placeable size one word past that", b.Finish(12), true, -2});
        std::vector<uint8_t> bytes = b.Finish(11);
        bytes[bytes.size() - 2] = 0x1E; // the last record is no end record
        files.push_back({"placeable size counting the header without an end record", bytes, true, -2});
    }
    files.push_back({"placeable shorter than its header", {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 1, 0}, true, -2});
    files.push_back({"shorter than a metafile header", {1, 0, 9, 0, 0, 3}, true, -2});
    {
        WmfBuilder b;
        b.Record(0x0324, {500, 0, 0, 10, 10}); // 500 points in 4 words
        files.push_back({"WMF point count past the record", b.Finish(), true, -3});
    }
    {
        WmfBuilder b;
        b.Record(0x0538, {2, 3, 60000, 0, 0, 1, 1, 2, 2});
        files.push_back({"WMF ring counts past the record", b.Finish(), true, -3});
    }
    {
        WmfBuilder b;
        b.Record(0x0521, {40, 0x6261}); // 40 characters in one word
        files.push_back({"WMF text past the record", b.Finish(), true, -3});
    }
    {
        WmfBuilder b;
        b.Record(0x0033, {1, 2});
        b.Record(0x041B, {10, 10, 0, 0});
        files.push_back({"WMF unknown record is skipped", b.Finish(), true, 0});
    }
    return files;
}

TEST(MetafileImport, BadInputFailsCleanlyAndLeavesTheGroupAlone)
{
    for (const BadFile& f : BadFiles()) {
        CGraphicGroup group;
        CWindowsMetafileImporter wmf;
        CEnhancedMetafileImporter emf;
        int result = f.windows ? wmf.ImportBytes(f.bytes, group) : emf.ImportBytes(f.bytes, group);
        EXPECT_EQ(result, f.expected) << f.name;
        if (result != 0)
            EXPECT_TRUE(ChildrenOf(group).empty()) << f.name;
    }
}

TEST(MetafileImport, MissingFileIsMinusOne)
{
    CGraphicGroup group;
    CEnhancedMetafileImporter emf;
    CWindowsMetafileImporter wmf;
    EXPECT_EQ(emf.ImportFile("/nonexistent/picture.emf", group), -1);
    EXPECT_EQ(wmf.ImportFile("/nonexistent/picture.wmf", group), -1);
    // An enhanced-metafile importer refuses a Windows metafile.
    EXPECT_EQ(emf.ImportFile(testsupport::Fixture("metafile/libreoffice_shapes.wmf"), group), -2);
}

} // namespace
