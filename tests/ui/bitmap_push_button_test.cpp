/*
 * Checks a picture button by drawing its parent widget into an image and comparing single pixels,
 * so a wrong picture, size or background shows up as a wrong colour. The fixture writes three
 * half-white pictures to a scratch folder and places a button captioned "t" on a green parent. A
 * test first sets the caption or flags it needs, then calls AutoLoad with the folder, then reads
 * pixels or the stored bitmaps. The last test instead builds the about dialog and looks at the
 * picture button inside it.
 */
#include "tests/main/test_support.h"
#include "ui/controls/bitmap_push_button.h"
#include "ui/dialogs/about_dialog.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kGreen = 0xFF00A000;

// A picture of 16 x 12: its left half white (the key colour), its right half in the colour.
QImage HalfWhite(QRgb colour)
{
    // RGB32 pixels read back with the top byte 0xFF, which is why the expected colours are written
    // in that form.
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(colour);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, kWhite);
    return image;
}

// Pictures of caption "t" on disk: up red, focus blue, disabled grey, no pressed picture.
class BitmapButtons : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The slash belongs to the folder: picture paths are made by plain joining, folder + "tU".
        folder = QString::fromStdString(dir.Path().string()) + "/";
        // The file names have no extension, so the format has to be named. A fatal failure here
        // also keeps the test body from running.
        ASSERT_TRUE(HalfWhite(0xFFFF0000).save(folder + "tU", "PNG"));
        ASSERT_TRUE(HalfWhite(0xFF0000FF).save(folder + "tF", "PNG"));
        ASSERT_TRUE(HalfWhite(0xFF808080).save(folder + "tX", "PNG"));
        parent.resize(100, 60);
        QPalette p = parent.palette();
        // Green occurs in none of the pictures, so a green pixel can only come from the parent.
        p.setColor(QPalette::Window, QColor(kGreen));
        parent.setPalette(p);
        parent.setAutoFillBackground(true);
        // The parent owns the button and deletes it, so the fixture never does.
        button = new CBitmapPushButton(&parent);
        button->setText("t");
        button->move(10, 10);
    }
    // The parent as it shows, button included.
    QImage Shown() { return parent.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The offset of 10 must match the move in SetUp. ButtonPixel(12, 6) reads the parent's pixel
    // (22, 16), and each call draws the parent anew.
    QRgb ButtonPixel(int x, int y) { return Shown().pixel(10 + x, 10 + y); }

    testsupport::ScratchDir dir;
    QString folder;
    QWidget parent;
    CBitmapPushButton* button = nullptr;
};

TEST_F(BitmapButtons, LoadsThePicturesNamedAfterItsCaptionAndTakesTheirSize)
{
    ASSERT_TRUE(button->AutoLoad(folder));
    EXPECT_EQ(button->size(), QSize(16, 12));
    EXPECT_FALSE(button->GetBitmap(CBitmapPushButton::kUp).isNull());
    EXPECT_TRUE(button->GetBitmap(CBitmapPushButton::kDown).isNull());
    // Column 12 lies in the coloured half (8 to 15), column 2 in the white one (0 to 7).
    EXPECT_EQ(ButtonPixel(12, 6), 0xFFFF0000);
    EXPECT_EQ(ButtonPixel(2, 6), kWhite); // opaque: the key colour is just white
}

TEST_F(BitmapButtons, WithoutAnUpPictureNothingIsLoadedOrSized)
{
    const QSize before = button->size();
    button->setText("missing");
    EXPECT_FALSE(button->AutoLoad(folder));
    EXPECT_EQ(button->size(), before);
    button->setText("");
    EXPECT_FALSE(button->AutoLoad(folder));
    // Pictures of another caption are not taken either.
    QFile::copy(folder + "tF", folder + "onlyF");
    // The folder now has a focus picture for this caption but no up picture. The load must fail as
    // a whole and not keep the focus picture.
    button->setText("only");
    EXPECT_FALSE(button->AutoLoad(folder));
    EXPECT_TRUE(button->GetBitmap(CBitmapPushButton::kFocus).isNull());
}

TEST_F(BitmapButtons, ThePictureFollowsTheState)
{
    ASSERT_TRUE(button->AutoLoad(folder));
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    struct Case {
        bool down, focus, enabled;
        QRgb shown;
    };
    const Case cases[] = {
        {false, false, true, 0xFFFF0000},
        {true, false, true, 0xFFFF0000}, // pressed without a pressed picture: the up picture
        {false, true, true, 0xFF0000FF},
        {false, false, false, 0xFF808080},
    };
    // Each pass sets all three states, so nothing carries over from the case before.
    for (const Case& c : cases) {
        button->setEnabled(c.enabled);
        button->setDown(c.down);
        if (c.focus) {
            button->setFocus();
            QApplication::processEvents();
        } else {
            button->clearFocus();
        }
        EXPECT_EQ(ButtonPixel(12, 6), c.shown) << c.down << c.focus << c.enabled;
    }
}

TEST_F(BitmapButtons, DisabledAndFocusedShowsTheFocusPicture)
{
    ASSERT_TRUE(button->AutoLoad(folder));
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    button->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(button->hasFocus());
    // setEnabled(false) would take the focus away, so only the attribute is set.
    button->setAttribute(Qt::WA_Disabled); // keeps the focus, as a disabled window can on the host
    // Comparing addresses shows which stored bitmap was chosen, where equal pixels would not.
    EXPECT_EQ(&button->ChooseBitmap(), &button->GetBitmap(CBitmapPushButton::kFocus));
}

TEST_F(BitmapButtons, TheKeyColourShowsWhatLiesBehindAndThePictureStays)
{
    button->transparent = 1;
    button->keyColor = 0xFFFFFF;
    ASSERT_TRUE(button->AutoLoad(folder));
    // A deep copy, so the later comparison cannot be against shared pixels.
    const QImage before = button->GetBitmap(CBitmapPushButton::kUp).copy();
    EXPECT_EQ(ButtonPixel(2, 6), kGreen);
    EXPECT_EQ(ButtonPixel(12, 6), 0xFFFF0000);
    // Twice the same, and the stored picture unchanged.
    EXPECT_EQ(ButtonPixel(2, 6), kGreen);
    EXPECT_EQ(button->GetBitmap(CBitmapPushButton::kUp), before);
}

TEST_F(BitmapButtons, ALargerButtonStretchesThePicture)
{
    button->sizeToContent = 0;
    ASSERT_TRUE(button->AutoLoad(folder));
    button->setFixedSize(32, 24);
    // Columns 14 and 17 lie on either side of the edge at 16 and leave it a little room.
    EXPECT_EQ(ButtonPixel(14, 12), kWhite); // the white half now spans 16 pixels
    EXPECT_EQ(ButtonPixel(17, 12), 0xFFFF0000);
    EXPECT_EQ(ButtonPixel(31, 23), 0xFFFF0000);
}

TEST(AboutDialog, ShowsTheVersionAndItsTransparentPicture)
{
    CAboutDialog dialog("4.5.6");
    auto* version = dialog.findChild<QLabel*>("version_1031");
    ASSERT_NE(version, nullptr);
    EXPECT_TRUE(version->text().contains("4.5.6"));
    auto* button = dialog.findChild<CBitmapPushButton*>("picture_1316");
    ASSERT_NE(button, nullptr);
    CBitmapPushButton& picture = *button;
    EXPECT_EQ(picture.transparent, 1);
    EXPECT_EQ(picture.keyColor & 0xFFFFFF, 0xFFFFFFu);
    // The test makes no AutoLoad call, so the dialog's constructor must have loaded the pictures.
    ASSERT_FALSE(picture.GetBitmap(CBitmapPushButton::kUp).isNull());
    EXPECT_EQ(picture.size(), picture.GetBitmap(CBitmapPushButton::kUp).size());
    for (auto role : {CBitmapPushButton::kDown, CBitmapPushButton::kFocus, CBitmapPushButton::kDisabled})
        EXPECT_FALSE(picture.GetBitmap(role).isNull()) << role;
    // The picture's white corner shows the dialog behind it.
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QImage shown = dialog.grab().toImage();
    const QPoint corner = picture.mapTo(&dialog, QPoint(0, 0));
    EXPECT_EQ(shown.pixel(corner), dialog.palette().color(QPalette::Window).rgb());
}

} // namespace
