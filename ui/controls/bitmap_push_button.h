// CBitmapPushButton: a push button that shows a picture instead of its caption. The caption
// names the pictures: caption + "U" (up, required), "D" (pressed), "F" (focused) and "X"
// (disabled), looked up in a resource folder. With the transparent flag on, pixels of the key
// colour let whatever lies behind the button show through.
#pragma once

#include <QImage>
#include <QPushButton>

#include <array>

class CBitmapPushButton : public QPushButton {
    Q_OBJECT

public:
    enum Role { kUp, kDown, kFocus, kDisabled };
    static constexpr const char* kBitmapFolder = ":/bitmaps/";

    explicit CBitmapPushButton(QWidget* parent = nullptr);

    // Settings the owner makes before AutoLoad.
    int sizeToContent = 1; // AutoLoad sizes the button to the up picture
    QRgb keyColor = 0xFFFFFF;
    int transparent = 0;

    // Loads the pictures named after the caption from the folder; false, with nothing loaded or
    // sized, when there is no up picture.
    bool AutoLoad(const QString& folder = kBitmapFolder);

    const QImage& GetBitmap(Role role) const { return bitmaps_[role]; }
    // The picture the button's state calls for.
    const QImage& ChooseBitmap() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<QImage, 4> bitmaps_;
};
