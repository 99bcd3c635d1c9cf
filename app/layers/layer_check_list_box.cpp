/*
 * Shows map layers as list items and paints them itself. Each item carries its layer, check state
 * and height as item data; the delegate hands painting to PreDrawItem, which draws the check image
 * and leaves name and legend to DrawItem. Item heights come from the font measures, so fonts and
 * check images have to be set up before items are sized. Mouse and keyboard input changes check
 * states through ToggleChecks, after which the owner is told to bring the layers in step.
 */
#include "app/layers/layer_check_list_box.h"

#include "mapmodel/layers/map_layer.h"
#include "platform/draw/painter_context.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/resource_text.h"
#include "platform/text/profile_font_text.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kDefaultFontPoints = 8;
constexpr int kFaceNameLimit = 31;
constexpr QRgb kListGrey = 0xC0C0C0;
constexpr int kLayerRole = Qt::UserRole + 1;
constexpr int kCheckRole = Qt::UserRole + 2;
constexpr int kHeightRole = Qt::UserRole + 3;
constexpr const char* kEllipsis = "...";

// Paints every item through the list's own drawing and gives it the height the owner set.
class CLayerItemDelegate : public QStyledItemDelegate {
public:
    explicit CLayerItemDelegate(CLayerCheckListBox& list)
        : QStyledItemDelegate(&list)
        , list_(list)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QListWidgetItem* item = list_.item(index.row());
        list_.PreDrawItem(*painter, option.rect, item, option.state & QStyle::State_Selected);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {option.rect.width(), list_.ItemHeight(list_.item(index.row()))};
    }

private:
    CLayerCheckListBox& list_;
};

// One point is 1/72 inch: 8 points at 96 dots per inch are 10.67 pixels, rounded to 11. Without a
// screen 96 is assumed, and the result is at least 1 because Qt needs a positive pixel size.
int PixelHeightOfPoints(int points)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return std::max(1, int(std::lround(points * dpi / 72.0)));
}

// The font text's face and size, or the default text's face at the fixed default size.
QFont FontFromProfile(const QSettings* profile, int weight)
{
    int points = 0;
    int charSet = 0;
    std::string face;
    const std::string text
        = profile ? profile->value(CLayerCheckListBox::kFontKey).toString().toStdString() : std::string();
    if (text.empty() || !ParseFontSpec(text, points, face, charSet)) {
        ParseFontSpec(LoadResourceString(kMsgLayerListFont), points, face, charSet);
        points = kDefaultFontPoints;
    }
    if (face.size() > kFaceNameLimit)
        face.resize(kFaceNameLimit);
    QFont font(QString::fromStdString(face));
    // The sign of the size is dropped, so -8 and 8 give the same font.
    font.setPixelSize(PixelHeightOfPoints(std::abs(points)));
    font.setWeight(QFont::Weight(weight));
    return font;
}

// The font as the device contexts take it: its pixel height as a character height.
LogicalFont LogicalFontOf(const QFont& font)
{
    LogicalFont logical;
    // The font must have been sized in pixels, as FontFromProfile does; for a font sized in points
    // Qt reports a pixel size of -1.
    logical.height = -font.pixelSize();
    logical.weight = font.weight() >= QFont::Bold ? 700 : 400;
    logical.italic = font.italic();
    logical.faceName = font.family().toStdString();
    return logical;
}

QColor Background(bool selected, const QPalette& palette)
{
    return selected ? palette.color(QPalette::Highlight) : QColor(kListGrey);
}

} // namespace

// The check images live in this library's resources; a static library registers them itself.
static void RegisterCheckImages()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, so this function stands outside the
    // unnamed one. The static local makes the registration run once.
    static const bool registered = [] {
        Q_INIT_RESOURCE(layer_list);
        return true;
    }();
    (void)registered;
}

CLayerCheckListBox::CLayerCheckListBox(QWidget* parent)
    : QListWidget(parent)
    , textDevice_(std::make_unique<CTextDevice>())
{
    setObjectName("layerList");
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Items with a legend are taller than those without, so Qt may not take one item's size for
    // all.
    setUniformItemSizes(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setItemDelegate(new CLayerItemDelegate(*this));
    QPalette grey = palette();
    grey.setColor(QPalette::Base, QColor(kListGrey));
    setPalette(grey);
    // The resources have to be registered before the image is loaded from them.
    RegisterCheckImages();
    checkImages_ = QPixmap(":/layers/check_states.xpm");
    if (!checkImages_.isNull()) {
        // The three check states lie side by side: an image 39 pixels wide gives 13 for each. If
        // the image did not load, the default box of 13 by 13 still reserves the space.
        checkWidth_ = checkImages_.width() / 3;
        checkHeight_ = checkImages_.height();
    }
    // Comes last because MeasureFonts uses the height of the check image.
    SetUpFonts(nullptr);
}

CLayerCheckListBox::~CLayerCheckListBox() = default;

// Items already in the list keep their stored heights, so the owner has to set these again after a
// change of font.
void CLayerCheckListBox::SetUpFonts(const QSettings* profile)
{
    nameFont_ = FontFromProfile(profile, 700);
    legendFont_ = FontFromProfile(profile, 400);
    setFont(nameFont_);
    MeasureFonts();
}

// Name line: the bold text or the check image, whichever is taller; legend rows at least 16
// pixels; as many rows as keep an item with a full legend within 255 pixels.
void CLayerCheckListBox::MeasureFonts()
{
    nameLineHeight_ = std::max(QFontMetrics(nameFont_).height(), checkHeight_ + 2);
    legendLineHeight_ = std::max(QFontMetrics(legendFont_).height(), kLegendRowMinimum);
    // With both line heights at 16 this gives (251 - 16) / 16 = 14 rows, and an item of 16 + 4 +
    // 14 * 16 = 244 pixels. A very large font still gets one row.
    legendRowLimit_ = std::max(1, (kItemHeightLimit - nameLineHeight_) / legendLineHeight_);
}

int CLayerCheckListBox::GetItemHeightWithLegend(CMapLayer& layer) const
{
    return nameLineHeight_ + kNameGap + layer.GetLegendHeight(legendRowLimit_, legendLineHeight_);
}

QListWidgetItem* CLayerCheckListBox::InsertLayerItem(int row, CMapLayer& layer, int checkState, int height)
{
    // The list takes ownership of the item on insertion. The item holds only a bare pointer to the
    // layer, so it must be removed, or no longer used, before the layer is deleted.
    auto* item = new QListWidgetItem(QString::fromStdString(layer.GetSettings().name));
    item->setData(kLayerRole, QVariant::fromValue(static_cast<void*>(&layer)));
    item->setData(kCheckRole, checkState);
    item->setData(kHeightRole, height);
    item->setSizeHint(QSize(0, height));
    insertItem(row, item);
    return item;
}

CMapLayer* CLayerCheckListBox::LayerOf(const QListWidgetItem* item)
{
    return item ? static_cast<CMapLayer*>(item->data(kLayerRole).value<void*>()) : nullptr;
}

int CLayerCheckListBox::CheckStateOf(const QListWidgetItem* item)
{
    return item ? item->data(kCheckRole).toInt() : 0;
}

void CLayerCheckListBox::SetCheckStateOf(QListWidgetItem* item, int state)
{
    if (item)
        item->setData(kCheckRole, state);
}

// The height is kept twice, as the value ItemHeight and the delegate read and as Qt's size hint;
// both must change together. The item must not be null here.
void CLayerCheckListBox::SetItemHeight(QListWidgetItem* item, int height)
{
    item->setData(kHeightRole, height);
    item->setSizeHint(QSize(0, height));
}

int CLayerCheckListBox::ItemHeight(const QListWidgetItem* item) const
{
    // An item without a stored height counts as one showing its name only.
    const QVariant height = item ? item->data(kHeightRole) : QVariant();
    return height.isValid() ? height.toInt() : GetItemHeightNameOnly();
}

QRect CLayerCheckListBox::OnGetCheckPosition(const QRect& itemRect) const
{
    // With a name line of 21 pixels and a check image of 13, the image starts (21 - 13) / 2 = 4
    // pixels below the top of the item.
    return {itemRect.left() + 2, itemRect.top() + (nameLineHeight_ - checkHeight_) / 2, checkWidth_,
        checkHeight_};
}

void CLayerCheckListBox::PreDrawItem(
    QPainter& painter, const QRect& itemRect, const QListWidgetItem* item, bool selected)
{
    if (!item)
        return;
    const bool enabled = isEnabled() && (item->flags() & Qt::ItemIsEnabled);
    const QColor background = Background(selected && enabled, palette());
    painter.fillRect(QRect(itemRect.left(), itemRect.top(), checkWidth_ + 2, itemRect.height()), background);
    // The state picks the part of the image to draw: state 2 starts at x = 26 when each part is 13
    // wide. The clamp keeps other values inside the image.
    const int state = std::clamp(CheckStateOf(item), 0, 2);
    if (!checkImages_.isNull())
        painter.drawPixmap(OnGetCheckPosition(itemRect).topLeft(), checkImages_,
            QRect(state * checkWidth_, 0, checkWidth_, checkHeight_));
    if (CMapLayer* layer = LayerOf(item)) {
        QRect rest = itemRect;
        rest.setLeft(itemRect.left() + checkWidth_ + 2);
        DrawItem(painter, rest, *layer, selected);
    }
}

// The full name is tried first; after that one character goes at a time before the ellipsis is
// added, so "Rivers" becomes "River..." and then "Rive...". A surrogate pair is removed whole, as
// half of one is no valid character. If nothing fits, the ellipsis alone is returned, even when it
// is wider than the width.
QString CLayerCheckListBox::FitName(const QString& name, const QFontMetrics& metrics, int width)
{
    QString kept = name;
    QString shown = name;
    while (!kept.isEmpty() && metrics.horizontalAdvance(shown) > width) {
        kept.chop(kept.size() >= 2 && kept.at(kept.size() - 1).isLowSurrogate() ? 2 : 1);
        shown = kept + kEllipsis;
    }
    return shown;
}

void CLayerCheckListBox::DrawItem(QPainter& painter, const QRect& itemRect, CMapLayer& layer, bool selected)
{
    const QColor background = Background(selected, palette());
    painter.fillRect(itemRect, background);
    QRect text = itemRect.adjusted(kNameGap, 0, 0, 0);
    // A layer that cannot show takes the disabled colour even when it is selected. The legend text
    // below is given the same colour.
    QColor textColour = !layer.CanShow() ? palette().color(QPalette::Disabled, QPalette::WindowText)
        : selected                       ? palette().color(QPalette::HighlightedText)
                                         : palette().color(QPalette::WindowText);
    painter.save();
    painter.setFont(nameFont_);
    painter.setPen(textColour);
    const QFontMetrics metrics(nameFont_);
    const QString name = FitName(QString::fromStdString(layer.GetSettings().name), metrics, text.width());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, name);
    painter.restore();
    if (!layer.IsVisible())
        return;
    // The legend gets what is left below the name line. A name-only item leaves kNameGap - 2 = 2
    // pixels, too few for a row, while an item sized for a legend of 32 pixels leaves 34.
    text.setTop(text.top() + nameLineHeight_ + 2);
    // An item without room for a legend row (a layer without legend) shows its name only.
    if (text.width() <= 0 || text.height() < legendLineHeight_)
        return;
    // The legend is drawn into an image of its rectangle on the item's background.
    if (scratch_.size() != text.size())
        scratch_ = QImage(text.size(), QImage::Format_RGB32);
    // The image is reused while the size stays the same, so the fill also wipes the legend drawn
    // before.
    scratch_.fill(background);
    {
        // The inner block ends the context's life before the finished image is drawn into the
        // list.
        CPainterContext context(scratch_);
        CTextDevice& device = *textDevice_;
        // The rectangle names the last pixels: an image of 100 by 34 gives 0, 0, 99, 33.
        device.SetTextRect({0, 0, text.width() - 1, text.height() - 1});
        device.SetLineHeight(legendLineHeight_);
        device.SetFont(LogicalFontOf(legendFont_));
        device.SetAlignment(kLegendAlignment);
        device.SetTextColour(FromQRgb(textColour.rgb()));
        device.SetBackgroundMode(CTextDevice::kTransparent);
        device.SetLineCount(legendRowLimit_);
        device.SetText(layer.GetSettings().name);
        device.SetOwner(&layer);
        device.SetTargetDC(&context);
        layer.DrawLegend(device);
        // The text device outlives this block, so it must let go of the local context before that
        // is destroyed.
        device.SetTargetDC(nullptr);
        device.SetClipRegion(nullptr);
    }
    painter.drawImage(text.topLeft(), scratch_);
}

void CLayerCheckListBox::ToggleChecks(QListWidgetItem* pivot)
{
    if (!pivot)
        return;
    // States 0 and 2 both switch to 1, and 1 switches to 0. When the pivot is selected, the whole
    // selection takes the pivot's new state instead of each item flipping its own, so mixed boxes
    // end up alike.
    const int state = CheckStateOf(pivot) == 1 ? 0 : 1;
    SetCheckStateOf(pivot, state);
    if (pivot->isSelected())
        for (QListWidgetItem* item : selectedItems())
            SetCheckStateOf(item, state);
    viewport()->update();
    // The owner is called after all boxes are set, so it sees the final states at once.
    if (owner_)
        owner_->SyncCheckStates();
}

void CLayerCheckListBox::mousePressEvent(QMouseEvent* event)
{
    if (!CanUseMap()) {
        event->accept();
        return;
    }
    QListWidgetItem* item = itemAt(event->position().toPoint());
    // The box takes clicks up to 2 pixels outside its image, which makes a 13 pixel box 17 wide.
    const bool onCheck = item && event->button() == Qt::LeftButton
        && OnGetCheckPosition(visualItemRect(item))
               .adjusted(-2, -2, 2, 2)
               .contains(event->position().toPoint());
    // Qt's own handling is skipped here because a plain click would reduce the selection to this
    // one item.
    if (onCheck && item->isSelected()) {
        // A click on the box of a selected item switches the whole selection.
        ToggleChecks(item);
        return;
    }
    // Qt updates the selection first, since ToggleChecks works on the selection the click leaves
    // behind.
    QListWidget::mousePressEvent(event);
    if (onCheck)
        ToggleChecks(item);
}

void CLayerCheckListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (CanUseMap())
        QListWidget::mouseDoubleClickEvent(event);
}

void CLayerCheckListBox::keyPressEvent(QKeyEvent* event)
{
    if (!CanUseMap()) {
        // Accepting the refused key keeps it from going on to the parent widget.
        event->accept();
        return;
    }
    // Delete is used up here even when nothing is selected.
    if (event->key() == Qt::Key_Delete) {
        if (!selectedItems().isEmpty() && owner_)
            owner_->DeleteSelectedLayers();
        return;
    }
    if (event->key() == Qt::Key_Space) {
        // Space acts on the current item and, if that is selected, on the whole selection; Qt's
        // own use of the key is bypassed.
        ToggleChecks(currentItem());
        return;
    }
    QListWidget::keyPressEvent(event);
}

void CLayerCheckListBox::contextMenuEvent(QContextMenuEvent* event)
{
    if (CanUseMap() && owner_)
        owner_->ShowContextMenu(event->globalPos());
    // Accepted even when no menu was shown, so that the parent widget does not get the request.
    event->accept();
}
