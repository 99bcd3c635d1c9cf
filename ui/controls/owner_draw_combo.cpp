/*
 * Draws combo items into images and shows them both in the list, through a delegate, and in the
 * closed box, through paintEvent. Both paths meet in PaintItem, which takes the image from
 * RenderItem and adds the focus rectangle. RenderItem draws the common frame first and then the
 * derived class's content. Selection works on stored values, which the derived class converts to
 * and from item indexes.
 */
#include "ui/controls/owner_draw_combo.h"

#include "platform/draw/painter_context.h"

#include <QAbstractItemDelegate>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include <algorithm>

namespace {

// Pixels above and below the text line of an item.
constexpr int kItemTextMargin = 2;
constexpr int kMinItemHeight = 18;
constexpr int kFramePenWidth = 2;

// Hands the list's items to the combo's own drawing.
class CItemDelegate : public QAbstractItemDelegate {
public:
    // The combo becomes the delegate's parent, which needs a non-const pointer. It deletes the
    // delegate, so the reference held here stays valid as long as the delegate lives.
    explicit CItemDelegate(const COwnerDrawCombo& combo)
        : QAbstractItemDelegate(const_cast<COwnerDrawCombo*>(&combo))
        , combo_(combo)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        combo_.PaintItem(*painter, option.rect, index.row(), option.state & QStyle::State_Selected,
            option.state & QStyle::State_HasFocus);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return {option.rect.width(), combo_.ItemHeight()};
    }

private:
    const COwnerDrawCombo& combo_;
};

} // namespace

COwnerDrawCombo::COwnerDrawCombo(QWidget* parent)
    : QComboBox(parent)
{
    // setItemDelegate takes no ownership; the parent set in the delegate's constructor does.
    setItemDelegate(new CItemDelegate(*this));
    // Qt emits activated for choices by the user, not for setCurrentIndex, so SelectValue does not
    // raise ValueChosen.
    connect(
        this, &QComboBox::activated, this, [this](int index) { Q_EMIT ValueChosen(ValueOfIndex(index)); });
}

COwnerDrawCombo::~COwnerDrawCombo() = default;

int COwnerDrawCombo::ItemHeight() const
{
    // A font height of 12 gives 16 and is raised to 18; a height of 20 gives 24.
    return std::max(fontMetrics().height() + 2 * kItemTextMargin, kMinItemHeight);
}

void COwnerDrawCombo::SelectValue(int value)
{
    // The list must be filled first, since with no items every value counts as having none. Among
    // six hatches, value 9 gives index 8, so the selection is cleared and SelectedValue still
    // returns 9.
    const int index = IndexOfValue(value);
    if (index >= 0 && index < count()) {
        setCurrentIndex(index);
    } else {
        setCurrentIndex(-1);
        keptValue_ = value;
    }
}

int COwnerDrawCombo::SelectedValue() const
{
    const int index = currentIndex();
    return index >= 0 ? ValueOfIndex(index) : keptValue_;
}

void COwnerDrawCombo::FillNumbers(int first, int last)
{
    // Select the value after filling: clear drops the selection, and Qt normally makes the first
    // item added to an empty list current.
    clear();
    for (int i = first; i <= last; ++i)
        addItem(QString::number(i));
}

QColor COwnerDrawCombo::HighlightColor() const
{
    return palette().color(QPalette::Highlight);
}

QColor COwnerDrawCombo::HighlightTextColor() const
{
    return palette().color(QPalette::HighlightedText);
}

QColor COwnerDrawCombo::WindowColor() const
{
    return palette().color(QPalette::Base);
}

QColor COwnerDrawCombo::WindowTextColor() const
{
    return palette().color(QPalette::Text);
}

void COwnerDrawCombo::DrawFrame(CDeviceContext& dc, const ComboItemDrawRequest& request) const
{
    // An unselected item gets its frame in the background colour, so it does not show.
    const QColor frame = request.selected ? HighlightColor() : WindowColor();
    dc.SelectPen({PenStyle::InsideFrame, kFramePenWidth, FromQRgb(frame.rgb())});
    dc.SelectBrush({BrushStyle::Solid, FromQRgb(WindowColor().rgb()), HatchStyle::Horizontal});
    dc.Rectangle(ToGdiRect(request.rect));
}

QImage COwnerDrawCombo::RenderItem(int index, QSize size, bool selected) const
{
    // At least one pixel each way, because an image of empty size would be null and could not be
    // drawn on.
    QImage image(size.expandedTo({1, 1}), QImage::Format_RGB32);
    image.fill(WindowColor());
    const ComboItemDrawRequest request {index, image.rect(), selected, false};
    {
        // The block ends this context before DrawItemContent, which may open its own on the same
        // image.
        CPainterContext dc(image);
        DrawFrame(dc, request);
    }
    // Index -1, a box without a selection, gives the frame and an empty field.
    if (index >= 0 && index < count())
        DrawItemContent(image, request);
    return image;
}

void COwnerDrawCombo::PaintItem(
    QPainter& painter, const QRect& rect, int index, bool selected, bool focus) const
{
    if (rect.isEmpty())
        return;
    painter.drawImage(rect.topLeft(), RenderItem(index, rect.size(), selected));
    if (focus) {
        QStyleOptionFocusRect option;
        // initFrom also sets the rectangle, to that of the whole widget, so the item's must be set
        // after it.
        option.initFrom(this);
        option.rect = rect;
        option.backgroundColor = WindowColor();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void COwnerDrawCombo::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The item's image takes the place of the text and icon, so the style gets neither.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field
        = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The closed box shows its item as selected while it has the focus.
    PaintItem(painter, field, currentIndex(), hasFocus(), hasFocus());
}
