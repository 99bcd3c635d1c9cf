// The map view's page: the title at the top, the map in its frame, the location with the date
// and time at the bottom, on one page of a QPrinter (a printer or a PDF file, which needs no
// print server). The texts are drawn as text, so that a PDF keeps them searchable.
#include "app/view/map_view.h"
#include "app/view/print_layout.h"
#include "app/view/view_drawing.h"
#include "graphics/printer_device.h"
#include "mapmodel/map_data.h"
#include "platform/draw/painter_context.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"
#include "platform/messages/resource_text.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLocale>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSettings>

namespace {

// The profile value of the title's face name, and the longest face name taken from it.
constexpr const char* kTitleFaceKey = "Print/TitleFace";
constexpr int kMaxFaceLength = 31;
// The frame around the map: solid, colour 51, one pixel.
constexpr int kFrameColor = 51;

QString TitleFace()
{
    const QString fallback = QString::fromStdString(LoadResourceString(kMsgPrintTitleFace));
    const QString face = QSettings().value(kTitleFaceKey, fallback).toString();
    return (face.isEmpty() ? fallback : face).left(kMaxFaceLength);
}

QRect ToQRect(const DevicePixelRect& r)
{
    return QRect(QPoint(r.x0, r.y0), QPoint(r.x1 - 1, r.y1 - 1));
}

QFont PixelFont(const QString& face, int pixels)
{
    QFont font(face);
    font.setPixelSize(std::max(pixels, 1));
    font.setWeight(QFont::Normal);
    return font;
}

// The title centred in its band, in a smaller font when it is wider than the band.
void DrawTitle(QPainter& painter, const PrintLayout& page, const QString& face, const QString& title)
{
    const int height = page.marginY / 2;
    QFont font = PixelFont(face, height);
    const int measured = QFontMetrics(font, painter.device()).horizontalAdvance(title);
    font.setPixelSize(FittedFontHeight(page.innerWidth, measured, height, 1.0));
    painter.setFont(font);
    painter.drawText(ToQRect(page.titleBand), Qt::AlignCenter | Qt::TextDontClip, title);
}

// The time of day in the locale's short form, without seconds.
QString TimeWithoutSeconds(const QLocale& locale, QTime time)
{
    QString format = locale.timeFormat(QLocale::ShortFormat);
    format.remove(QRegularExpression(QStringLiteral("[:.]ss(\\.z+)?")));
    return locale.toString(time, format);
}

// The location at the left and the date and time at the right of the bottom band.
void DrawBottomLine(QPainter& painter, const PrintLayout& page, const QString& face, const QString& location)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    const QString when = QString::fromStdString(FormatResourceString(kMsgDateAndTimeText,
        {locale.toString(now.date(), QLocale::LongFormat).toStdString(),
            TimeWithoutSeconds(locale, now.time()).toStdString()}));
    const int height = page.marginY / 2;
    QFont font = PixelFont(face, height);
    const int measured = QFontMetrics(font, painter.device()).horizontalAdvance(location + when);
    font.setPixelSize(FittedFontHeight(page.innerWidth, measured, height, print::kBottomShare));
    painter.setFont(font);
    const QRect band = ToQRect(page.bottomBand);
    painter.drawText(band, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, location);
    painter.drawText(band, Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, when);
}

void DrawFrame(CPrinterDevice& device, const DevicePixelRect& m)
{
    device.SetLineAttributes(CLineAttributes(0, kFrameColor, 1, 0));
    const DevicePoint corners[] = {{m.x0, m.y0}, {m.x1, m.y0}, {m.x1, m.y1}, {m.x0, m.y1}, {m.x0, m.y0}};
    device.DrawDevicePolyline(corners);
}

} // namespace

bool CMapView::PrintPage(QPrinter& printer)
{
    CMapData* map = document_.GetMapData();
    const MapHeader* header = Header();
    if (!GetMapViewFrame() || !surface_ || !map || !header)
        return false;
    // The document's name (a PDF's title) and its maker, which must be set before painting begins.
    if (printer.printerState() != QPrinter::Active) {
        printer.setDocName(QString::fromStdString(header->title));
        printer.setCreator(QGuiApplication::applicationDisplayName());
    }
    CPainterContext dc(printer);
    if (!dc.IsActive()) {
        const QString target
            = printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
        ShowMessage(kMsgCannotPrint, {target.toStdString()});
        return false;
    }
    printing_ = true;
    const FloatRect region = geometry_.GetPrintedRect();
    const double aspect = (double(region.x1) - region.x0) / (double(region.y1) - region.y0);
    CPrinterDevice device(dc, printer.resolution());
    int width = 0, height = 0;
    device.GetPageSize(width, height);
    const PrintLayout page = LayOutPage(width, height, aspect);
    QPainter& painter = dc.Painter();
    painter.save();
    painter.setPen(Qt::black);
    painter.setBackgroundMode(Qt::TransparentMode);
    const QString face = TitleFace();
    DrawTitle(painter, page, face, QString::fromStdString(header->title));
    DrawBottomLine(painter, page, face, QString::fromStdString(document_.GetLocation()));
    painter.restore();
    if (page.HasMap()) {
        DrawMapRegion(*map, device, region, page.mapRect, header->backgroundColor);
        DrawFrame(device, page.mapRect);
    }
    device.EndIfCurrent();
    printing_ = false;
    return true;
}

void CMapView::OnFilePrint()
{
    if (!GetMapViewFrame() || !HasMap())
        return;
    QPrinter printer(QPrinter::HighResolution);
    UsePageLayout(printer);
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, 1);
    BeginModalTool();
    const bool accepted = dialog.exec() == QDialog::Accepted;
    EndModalTool();
    if (accepted) {
        KeepPageLayout(printer);
        PrintPage(printer);
    }
}

void CMapView::OnFilePrintPreview()
{
    if (!GetMapViewFrame() || !HasMap())
        return;
    QPrinter printer(QPrinter::HighResolution);
    UsePageLayout(printer);
    QPrintPreviewDialog preview(&printer, this);
    // Asked again whenever the preview's page setup changes.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
        [this](QPrinter* target) { PrintPage(*target); });
    printPreview_ = true;
    BeginModalTool();
    preview.exec();
    EndModalTool();
    printPreview_ = false;
    KeepPageLayout(printer);
}

void CMapView::UsePageLayout(QPrinter& printer) const
{
    if (IMapViewFrame* frame = GetMapViewFrame())
        if (const QPageLayout* layout = frame->PageLayout())
            printer.setPageLayout(*layout);
}

void CMapView::KeepPageLayout(const QPrinter& printer) const
{
    if (IMapViewFrame* frame = GetMapViewFrame())
        if (QPageLayout* layout = frame->PageLayout())
            *layout = printer.pageLayout();
}
