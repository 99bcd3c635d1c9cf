/*
 * Fills the generated form with the version text and a 64 by 64 pixmap of the icon the command
 * table finds.
 */
#include "app/about_dialog.h"

#include "app/command_table.h"
#include "ui_about_dialog.h"

CAboutDialog::CAboutDialog(const QString& version, QWidget* parent)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::CAboutDialog>())
{
    ui_->setupUi(this);
    ui_->versionText->setText(tr("Version %1").arg(version));
    ui_->programIcon->setPixmap(CCommandTable::IconFor("mapdesk").pixmap(64, 64));
}

CAboutDialog::~CAboutDialog() = default;
