/*
 * Fills in the version text and the picture of a small modal box and turns its outcome into a
 * number.
 */
#include "ui/dialogs/about_dialog.h"

#include "ui_about_dialog.h"

namespace {

constexpr QRgb kPictureKeyColor = 0xFFFFFF;

} // namespace

// The pictures live in this library's resources; a static library must register them itself.
static void RegisterAboutPictures()
{
    static const bool registered = [] {
        // The macro cannot be used inside a namespace, so this function stands outside the unnamed
        // one.
        Q_INIT_RESOURCE(about_dialog);
        return true;
    }();
    (void)registered;
}

CAboutDialog::CAboutDialog(const std::string& versionText, QWidget* parent)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::CAboutDialog>())
{
    RegisterAboutPictures();
    ui_->setupUi(this);
    ui_->version_1031->setText(tr("Version %1").arg(QString::fromStdString(versionText)));
    // Both settings are made before AutoLoad, so they are in place when the picture loads.
    ui_->picture_1316->transparent = 1;
    ui_->picture_1316->keyColor = kPictureKeyColor;
    ui_->picture_1316->AutoLoad();
}

CAboutDialog::~CAboutDialog() = default;

int RunAboutDialog(QWidget* parent, const std::string& versionText)
{
    CAboutDialog dialog(versionText, parent);
    // 1 for OK, 2 for any other way of closing.
    return dialog.exec() == QDialog::Accepted ? 1 : 2;
}
