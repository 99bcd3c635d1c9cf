/*
 * Draws a combo of numbered colours, each item a swatch with its number to the right.
 * FillColorNumbers makes the items, IndexOfValue turns a colour code into an item index, and
 * DrawItemContent paints one item from its index and the colour table.
 */
#include "ui/controls/color_index_combo.h"

#include "platform/draw/painter_context.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The text whose height, in points, sizes the swatch and the number beside it.
constexpr const char* kSampleText = "000";
// Widths of the number area behind the swatch: these constants divided by the text height.
constexpr int kNumberAreaWidth = 425;
constexpr int kNumberTextWidth = 391;
constexpr int kPointsPerInch = 72;

ColorRef EntryColor(const CColorTable& table, int index)
{
    const ColorEntry& e = table.GetEntry(index);
    return MakeColorRef(e.red, e.green, e.blue);
}

} // namespace

CColorIndexCombo::CColorIndexCombo(QWidget* parent)
    : COwnerDrawCombo(parent)
{
}

int CColorIndexCombo::FillColorNumbers()
{
    FillNumbers(1, kItemCount);
    return 1;
}

int CColorIndexCombo::IndexOfValue(int code) const
{
    // A code below the first picker colour is taken as an item index already, so a code of
    // kFirstPickerColor + 4 gives 4, and so does a plain 4 if it lies below that base.
    if (code < kFirstPickerColor)
        code += kFirstPickerColor;
    return code - kFirstPickerColor;
}

void CColorIndexCombo::DrawItemContent(QImage& image, const ComboItemDrawRequest& request) const
{
    const QRect& item = request.rect;
    // QRect's right and bottom are the last pixels inside; adding 1 gives the outer edges the GDI
    // rectangles use.
    const int right = item.right() + 1;
    const int bottom = item.bottom() + 1;
    const int textHeight = QFontMetrics(font()).size(Qt::TextSingleLine, kSampleText).height();
    // Converts pixels to points, at least 1 because h divides below. A height of 16 pixels at 96
    // dpi gives 12, so the swatch ends 425 / 12 = 35 pixels before the right edge and the number
    // area ends 32 pixels after the swatch.
    const int h
        = std::max(1, int(std::lround(double(textHeight) * kPointsPerInch / std::max(logicalDpiY(), 1))));

    GdiRect swatch = request.selected ? GdiRect {item.left() + 2, item.top() + 2, 0, bottom - 2}
                                      : GdiRect {item.left() + 1, item.top(), 0, bottom - 1};
    swatch.right = right - kNumberAreaWidth / h;
    const GdiRect number {swatch.right + 2, item.top() + 2, swatch.right + kNumberTextWidth / h, bottom - 2};
    {
        CPainterContext dc(image);
        dc.SetBackgroundMode(BackgroundMode::Transparent);
        dc.SelectPen({PenStyle::Solid, 0, EntryColor(colors_, kFirstPickerColor)});
        dc.SelectBrush({BrushStyle::Solid, EntryColor(colors_, request.index + kFirstPickerColor),
            HatchStyle::Horizontal});
        dc.Rectangle(swatch);
    }

    const QColor text = request.selected ? HighlightTextColor() : WindowTextColor();
    QPainter painter(&image);
    painter.setFont(font());
    painter.setPen(text);
    // Text in the window's own colour would vanish against it, so the number gets a
    // highlight-coloured background.
    if (text == WindowColor()) {
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(HighlightColor());
    }
    painter.drawText(ToQRect(number), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
        QString::number(request.index + 1));
}
