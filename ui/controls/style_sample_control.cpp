/*
 * Draws the rows of a class list as images, each with a frame and a legend line. The item delegate
 * asks RenderItem for a row's image and adds the focus rectangle on top. RenderItem paints
 * background and frame, then DrawLegend points the shared text device at the image and lets the
 * classification draw the row through it. The device is created once and reused, so it is set up
 * anew for each drawing and detached afterwards.
 */
#include "ui/controls/style_sample_control.h"

#include "graphics/gdi_device.h"
#include "mapmodel/classification.h"
#include "platform/draw/painter_context.h"

#include <QAbstractItemDelegate>
#include <QPainter>
#include <QStyleOptionFocusRect>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMinItemHeight = 20;
constexpr int kItemTextMargin = 3;
constexpr int kTransparent = 1;
constexpr unsigned kBaselineBottom = 8;

// Hands painting and row height over to the list, so that RenderItem gives the same picture
// outside a paint. It holds a reference to the list, which is also its parent object and so
// deletes it.
class CSampleDelegate : public QAbstractItemDelegate {
public:
    explicit CSampleDelegate(CStyleSampleControl& list)
        : QAbstractItemDelegate(&list)
        , list_(list)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (option.rect.isEmpty())
            return;
        painter->drawImage(option.rect.topLeft(),
            list_.RenderItem(index.row(), option.rect.size(), option.state & QStyle::State_Selected));
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.initFrom(&list_);
            focus.rect = option.rect.adjusted(1, 1, -1, -1);
            list_.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, &list_);
        }
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return {option.rect.width(), list_.ItemHeight()};
    }

private:
    CStyleSampleControl& list_;
};

} // namespace

CStyleSampleControl::CStyleSampleControl(QWidget* parent)
    : QListWidget(parent)
{
    setItemDelegate(new CSampleDelegate(*this));
    setUniformItemSizes(true);
}

CStyleSampleControl::~CStyleSampleControl() = default;

int CStyleSampleControl::ItemHeight() const
{
    // A font 12 pixels high gives 12 + 6 = 18, raised to the minimum of 20; one of 17 gives 23.
    return std::max(fontMetrics().height() + 2 * kItemTextMargin, kMinItemHeight);
}

QImage CStyleSampleControl::RenderItem(int row, QSize size, bool selected)
{
    const QPalette& p = palette();
    const QColor window = p.color(QPalette::Base);
    const QColor highlight = p.color(QPalette::Highlight);
    const QColor frame = selected ? highlight : window;
    QColor text = p.color(QPalette::Text);
    // A selected row keeps the window background and shows its selection by frame and text colour.
    // When the highlight equals the background such text would vanish, so the highlighted-text
    // colour takes over.
    if (selected)
        text = highlight == window ? p.color(QPalette::HighlightedText) : highlight;

    // At least one pixel each way, since an empty size would give a null image that cannot be
    // painted on.
    QImage image(size.expandedTo({1, 1}), QImage::Format_RGB32);
    image.fill(window);
    {
        // The block ends this context before DrawLegend opens its own on the same image.
        CPainterContext dc(image);
        dc.SelectPen({PenStyle::InsideFrame, 1, FromQRgb(frame.rgb())});
        dc.SelectBrush({BrushStyle::Solid, FromQRgb(window.rgb()), HatchStyle::Horizontal});
        dc.Rectangle({0, 0, image.width(), image.height()});
    }
    DrawLegend(image, row, FromQRgb(text.rgb()));
    return image;
}

void CStyleSampleControl::DrawLegend(QImage& image, int row, ColorRef textColour)
{
    if (!classification_ || row < 0 || row >= classification_->GetItemCount())
        return;
    // A factory that returns nothing is asked again at the next draw.
    if (!device_ && factory_)
        device_ = factory_();
    if (!device_)
        return;
    const QFont f = font();
    LogicalFont logical;
    // Qt reports a pixel size of -1 for a font set in points, which is then converted: 9 points at
    // 96 dpi give 9 * 96 / 72 = 12, passed on as -12.
    const double em = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * logicalDpiY() / 72.0;
    logical.height = -std::max(1, int(std::lround(em)));
    logical.weight = f.weight() >= QFont::Bold ? 700 : 400;
    logical.italic = f.italic();
    logical.faceName = f.family().toStdString();

    CPainterContext dc(image);
    IStyleSampleDevice& device = *device_;
    device.SetTargetDC(&dc);
    const DevicePixelRect clip {0, 0, image.width(), image.height()};
    device.Device().SetClipRegion(&clip);
    device.SetText(label_);
    device.SetOwner(layer_);
    const DevicePixelRect text {2, 1, image.width() - 3, image.height() - 2};
    device.SetTextRect(text);
    // Both edges are inclusive, hence the + 1: an image 20 high has text rows 1 to 18, a line
    // height of 18.
    device.SetLineHeight(text.y1 - text.y0 + 1);
    device.SetLineCount(1);
    device.MoveToLine(0);
    device.SetFont(&logical);
    device.SetTextColour(textColour);
    device.SetBackgroundMode(kTransparent);
    device.SetAlignment(kBaselineBottom);
    classification_->DrawLegendItem(row, device);
    // The device outlives this call, while the context and the logical font are locals, so it must
    // let go of them before the return.
    device.SetFont(nullptr);
    device.SetTargetDC(nullptr);
    device.Device().SetClipRegion(nullptr);
}
