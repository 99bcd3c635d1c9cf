/*
 * Paints a button from up to four images found by its caption. AutoLoad fills bitmaps_,
 * ChooseBitmap picks one by the button's state, and paintEvent draws it, falling back to the
 * ordinary button while no image is loaded.
 */
#include "ui/controls/bitmap_push_button.h"

#include <QPainter>

namespace {

// Indexed by Role, so the order must match that enum.
constexpr const char* kSuffixes[] = {"U", "D", "F", "X"};

// The picture with every pixel of the key colour made see-through; the picture itself stays.
QImage WithKeyColorClear(const QImage& picture, QRgb key)
{
    // Works on a converted copy, with 32 bits a pixel so that a line can be read as QRgb values.
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb clear = qRgba(0, 0, 0, 0);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        // The alpha byte is masked off on both sides, so the key 0xFFFFFF matches opaque white,
        // 0xFFFFFFFF.
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF))
                line[x] = clear;
    }
    return out;
}

} // namespace

CBitmapPushButton::CBitmapPushButton(QWidget* parent)
    : QPushButton(parent)
{
}

bool CBitmapPushButton::AutoLoad(const QString& folder)
{
    const QString caption = text();
    // Loaded into a local first, so a failure leaves earlier pictures in place. The caption "Go"
    // looks for "GoU" in the folder.
    QImage up(folder + caption + kSuffixes[kUp]);
    if (caption.isEmpty() || up.isNull())
        return false;
    bitmaps_[kUp] = std::move(up);
    for (Role role : {kDown, kFocus, kDisabled})
        bitmaps_[role] = QImage(folder + caption + kSuffixes[role]);
    if (sizeToContent)
        setFixedSize(bitmaps_[kUp].size());
    updateGeometry();
    update();
    return true;
}

// Pressed comes before focused, and focused before disabled. A state without its picture falls
// through to the next test and in the end to the up picture, which may be null.
const QImage& CBitmapPushButton::ChooseBitmap() const
{
    if (isDown() && !bitmaps_[kDown].isNull())
        return bitmaps_[kDown];
    if (hasFocus() && !bitmaps_[kFocus].isNull())
        return bitmaps_[kFocus];
    if (!isEnabled() && !bitmaps_[kDisabled].isNull())
        return bitmaps_[kDisabled];
    return bitmaps_[kUp];
}

QSize CBitmapPushButton::sizeHint() const
{
    return bitmaps_[kUp].isNull() ? QPushButton::sizeHint() : bitmaps_[kUp].size();
}

void CBitmapPushButton::paintEvent(QPaintEvent* event)
{
    const QImage& picture = ChooseBitmap();
    if (picture.isNull()) {
        QPushButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // The image is stretched to the whole button if the sizes differ.
    painter.drawImage(rect(), transparent ? WithKeyColorClear(picture, keyColor) : picture);
}
