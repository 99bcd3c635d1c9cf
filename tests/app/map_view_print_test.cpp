// Printing the view's page to PDF without a print server, read back by poppler; the copies on
// the clipboard, read back by librsvg, libwmf and our own metafile importer; the position text.
#include "app/view/print_layout.h"
#include "app/view/view_request.h"
#include "graphics/graphic_group.h"
#include "map_view_test_support.h"
#include "mapmodel/metafile/wmf_importer.h"
#include "platform/messages/scripted_message_sink.h"

#include <QClipboard>
#include <QDate>
#include <QGuiApplication>
#include <QLocale>
#include <QMimeData>
#include <QPrinter>
#include <QRegularExpression>

#include <fstream>

namespace {

using viewtest::MapViewTest;

// The view's picture of what it prints and copies: the visible part of the map.
QImage PrintedPartOf(const CMapView& view, const QImage& front)
{
    const FloatRect r = view.Geometry().GetPrintedRect();
    const FloatPoint a = view.GetSurface()->WorldToDevice({r.x0, r.y1});
    const FloatPoint b = view.GetSurface()->WorldToDevice({r.x1, r.y0});
    return front.copy(QRect(QPoint(int(std::lround(a.x)), int(std::lround(a.y))),
        QPoint(int(std::lround(b.x)) - 1, int(std::lround(b.y)) - 1)));
}

// Both pictures shrunk to a common small size, so that line widths and antialiasing of the
// renderers weigh little; the share of differing pixels.
double CoarseDifference(const QImage& a, const QImage& b, int tolerance = 40)
{
    const QSize size(160, int(160.0 * a.height() / a.width()));
    return viewtest::DifferingShare(a.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
        b.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), tolerance);
}

// The text without blanks, and with the letters of the fi and fl ligatures that a font draws as
// one glyph, which pdftotext gives as that glyph.
std::string WithoutBlanks(const std::string& text)
{
    QString plain = QString::fromStdString(text);
    plain.replace(QChar(0xFB01), "fi").replace(QChar(0xFB02), "fl");
    std::string out;
    for (char c : plain.toStdString())
        if (!std::isspace(static_cast<unsigned char>(c)))
            out += c;
    return out;
}

// A field of pdfinfo's report ("Title:", "Creator:").
std::string PdfInfoField(const std::string& pdf, const std::string& field)
{
    std::string report;
    EXPECT_EQ(testsupport::RunCommand("pdfinfo " + pdf, &report), 0);
    const QRegularExpressionMatch found = QRegularExpression(
        "^" + QString::fromStdString(field) + ":[ \\t]*(.*)$", QRegularExpression::MultilineOption)
                                              .match(QString::fromStdString(report));
    return found.hasMatch() ? found.captured(1).trimmed().toStdString() : std::string();
}

void WriteFile(const std::string& path, const QByteArray& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
}

QByteArray ReadFile(const std::string& path)
{
    const std::vector<unsigned char> bytes = testsupport::ReadBytes(path);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// libwmf's SVG as GDI draws the metafile: its texts are the metafile's Windows-1252 bytes
// (undeclared), its solid fills half transparent and its polylines filled by SVG's default;
// its view reaches as far as the texts do, so it is cut to the first rectangle, the
// background of the copied region, shown at the given size.
QByteArray ShownAsGdiShowsIt(QByteArray svg, QSize size)
{
    svg.replace("<?xml version=\"1.0\"", "<?xml version=\"1.0\" encoding=\"windows-1252\"");
    svg.replace("fill-opacity:0.5", "fill-opacity:1.0");
    svg.replace("style=\"stroke-width", "style=\"fill:none; stroke-width");
    const QString text = QString::fromLatin1(svg);
    const QRegularExpressionMatch background
        = QRegularExpression(R"re(<rect x="([-\d.]+)" y="([-\d.]+)" width="([\d.]+)" height="([\d.]+)")re")
              .match(text);
    if (!background.hasMatch())
        return svg;
    const QString view
        = QString(R"re(<svg width="%1" height="%2" viewBox="%3 %4 %5 %6" preserveAspectRatio="none")re")
              .arg(size.width())
              .arg(size.height())
              .arg(background.captured(1), background.captured(2), background.captured(3),
                  background.captured(4));
    return QString(text).replace(QRegularExpression(R"re(<svg width="\d+" height="\d+")re"), view).toLatin1();
}

TEST_F(MapViewTest, PrintsThePageToPdf)
{
    REQUIRE_ORACLE(
        testsupport::HaveProgram("pdftotext") && testsupport::HaveProgram("pdftoppm"), "poppler-utils");
    CMapView& v = ShowView(800, 500);
    ASSERT_TRUE(WaitForPasses(1));
    const std::string pdf = (dir / "page.pdf").string();
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    printer.setResolution(150);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    const QSize page(printer.width(), printer.height());
    // The page's painting starts inside the paper's margins.
    const QPoint origin = printer.pageLayout().paintRectPixels(150).topLeft();
    ASSERT_TRUE(v.PrintPage(printer));
    EXPECT_FALSE(v.IsPrinting());

    // The document's title is the map's, its creator the program.
    EXPECT_EQ(PdfInfoField(pdf, "Title"), document.map.GetHeader()->title);
    EXPECT_EQ(PdfInfoField(pdf, "Creator"), QGuiApplication::applicationDisplayName().toStdString());

    std::string text;
    ASSERT_EQ(testsupport::RunCommand("pdftotext " + pdf + " -", &text), 0);
    const std::string compact = WithoutBlanks(text);
    EXPECT_NE(compact.find(WithoutBlanks(document.map.GetHeader()->title)), std::string::npos) << text;
    EXPECT_NE(compact.find(WithoutBlanks(viewtest::SampleMap())), std::string::npos) << text;
    const QString today = QLocale().toString(QDate::currentDate(), QLocale::LongFormat);
    EXPECT_NE(compact.find(WithoutBlanks(today.toStdString())), std::string::npos) << text;
    // The time of day without its seconds.
    EXPECT_TRUE(QString::fromStdString(text).contains(QRegularExpression(R"(\d:\d\d)"))) << text;
    EXPECT_FALSE(QString::fromStdString(text).contains(QRegularExpression(R"(\d:\d\d:\d\d)"))) << text;

    ASSERT_EQ(
        testsupport::RunCommand("pdftoppm -r 150 -png -singlefile " + pdf + " " + (dir / "page").string()),
        0);
    const QImage sheet(QString::fromStdString((dir / "page.png").string()));
    ASSERT_GE(sheet.width(), page.width() + origin.x());
    const QImage paper = sheet.copy(QRect(origin, page));
    // The frame lies where the layout puts the map; the map inside it is the view's picture.
    const FloatRect r = v.Geometry().GetPrintedRect();
    const PrintLayout layout = LayOutPage(page.width(), page.height(), (r.x1 - r.x0) / (r.y1 - r.y0));
    const DevicePixelRect& m = layout.mapRect;
    const QRgb frame = paper.pixel((m.x0 + m.x1) / 2, m.y0);
    EXPECT_LT(qGray(frame), 100) << std::hex << frame;
    EXPECT_LT(qGray(paper.pixel(m.x0, (m.y0 + m.y1) / 2)), 100);
    EXPECT_EQ(paper.pixel((m.x0 + m.x1) / 2, m.y0 - 4), qRgb(255, 255, 255));
    const QImage map = paper.copy(QRect(QPoint(m.x0 + 2, m.y0 + 2), QPoint(m.x1 - 2, m.y1 - 2)));
    EXPECT_LT(CoarseDifference(map, PrintedPartOf(v, Front())), 0.1) << "page.png in " << dir.Path();
}

TEST_F(MapViewTest, APrintThatCannotBeWrittenSaysSo)
{
    CMapView& v = ShowView(400, 300);
    ASSERT_TRUE(WaitForPasses(1));
    CScriptedMessageSink messages;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString((dir / "no-such-folder" / "page.pdf").string()));
    EXPECT_FALSE(v.PrintPage(printer));
    EXPECT_EQ(messages.ShownIds(), std::vector<int> {62288});
    EXPECT_FALSE(v.IsPrinting());
}

// The copy is offered as a Windows metafile, SVG and PNG; each shows the view's picture.
TEST_F(MapViewTest, CopiesTheVisibleMapAsMetafileSvgAndPng)
{
    REQUIRE_ORACLE(testsupport::HaveProgram("rsvg-convert"), "librsvg2-bin");
    REQUIRE_ORACLE(testsupport::HaveProgram("wmf2svg"), "libwmf-bin");
    CMapView& v = ShowView(800, 500);
    ASSERT_TRUE(WaitForPasses(1));
    v.ZoomToDraggedRect(300, 100, 500, 225);
    ASSERT_TRUE(WaitForPasses(2));
    const QImage expected = PrintedPartOf(v, Front());
    ASSERT_TRUE(v.CopyAsMetafile());
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat("image/x-wmf"));
    EXPECT_TRUE(data->hasFormat("image/svg+xml"));
    EXPECT_TRUE(data->hasFormat("image/png"));

    const QImage png = QImage::fromData(data->data("image/png"), "PNG");
    ASSERT_EQ(png.size(), expected.size());
    EXPECT_LT(viewtest::DifferingShare(png, expected), 0.01);

    const std::string svg = (dir / "copy.svg").string();
    WriteFile(svg, data->data("image/svg+xml"));
    const std::string svgPng = (dir / "copy-svg.png").string();
    const std::string size
        = " -w " + std::to_string(expected.width()) + " -h " + std::to_string(expected.height());
    ASSERT_EQ(testsupport::RunCommand("rsvg-convert" + size + " -o " + svgPng + " " + svg), 0);
    const QImage fromSvg(QString::fromStdString(svgPng));
    ASSERT_EQ(fromSvg.size(), expected.size());
    EXPECT_LT(CoarseDifference(fromSvg, expected), 0.1) << "copy-svg.png in " << dir.Path();

    const std::string wmf = (dir / "copy.wmf").string();
    WriteFile(wmf, data->data("image/x-wmf"));
    CGraphicGroup imported;
    CWindowsMetafileImporter importer;
    ASSERT_EQ(importer.ImportFile(wmf, imported), 0);
    EXPECT_GT(imported.Children().GetCount(), 100u);
    const std::string wmfSvg = (dir / "copy-wmf.svg").string(), wmfPng = (dir / "copy-wmf.png").string();
    ASSERT_EQ(testsupport::RunCommand("wmf2svg -o " + wmfSvg + " " + wmf + " 2>&1"), 0);
    WriteFile(wmfSvg, ShownAsGdiShowsIt(ReadFile(wmfSvg), expected.size()));
    ASSERT_EQ(testsupport::RunCommand("rsvg-convert -o " + wmfPng + " " + wmfSvg), 0);
    const QImage fromWmf(QString::fromStdString(wmfPng));
    EXPECT_LT(CoarseDifference(fromWmf, expected), 0.15) << "copy-wmf.png in " << dir.Path();
}

// The position text names the map and the view; opening it shows the same place at the same
// width, whatever the unit.
TEST_F(MapViewTest, ThePositionTextLeadsBackToTheView)
{
    CMapView& v = ShowView(800, 500);
    ASSERT_TRUE(WaitForPasses(1));
    v.ZoomToDraggedRect(380, 80, 480, 140);
    for (bool metric : {true, false}) {
        SCOPED_TRACE(metric ? "metric" : "imperial");
        frame.metric = metric;
        ASSERT_TRUE(v.OnCopyPosition());
        const std::string text = QGuiApplication::clipboard()->text().toStdString();
        const LocationAndRequest split = SplitViewRequest(text);
        EXPECT_EQ(split.location, viewtest::SampleMap());
        EXPECT_NE(split.request.find(metric ? "unit=km" : "unit=mi"), std::string::npos) << text;
        const double width = v.GetVisibleWidth();
        const FloatPoint centre = v.Geometry().GetVisibleRect().Centre();
        v.ZoomToFullExtent();
        v.SetViewRequest(split.request);
        v.OnUpdate(nullptr, UpdateHint::kRefreshWithoutMoving);
        EXPECT_NEAR(v.GetVisibleWidth(), width, width * 1e-6);
        EXPECT_NEAR(v.Geometry().GetVisibleRect().Centre().x, centre.x, 1);
        EXPECT_NEAR(v.Geometry().GetVisibleRect().Centre().y, centre.y, 1);
    }

    CScriptedMessageSink messages;
    document.map.GetHeader()->settings.projectionKey = "NO-SUCH";
    const QString before = QGuiApplication::clipboard()->text();
    EXPECT_FALSE(v.OnCopyPosition());
    EXPECT_EQ(messages.ShownIds(), std::vector<int> {62369});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), before);
}

} // namespace
