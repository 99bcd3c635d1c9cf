#include "ui/dialogs/name_entry_dialog.h"

#include "ui_name_entry_dialog.h"

#include <QLayout>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace {

// The field as wide as its text (the offered name is a map's title with its file), up to three
// quarters of the screen, so that the user sees what is offered.
void WidenToShowWhole(QLineEdit& edit)
{
    const QScreen* screen = edit.screen();
    const int limit = screen ? screen->availableGeometry().width() * 3 / 4 : 800;
    const int frame = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &edit);
    const int wanted = edit.fontMetrics().horizontalAdvance(edit.text() + "  ") + 2 * frame + 8;
    edit.setMinimumWidth(std::min(wanted, limit));
    QWidget* window = edit.window();
    if (QLayout* layout = window->layout())
        layout->activate();
    window->resize(window->size().expandedTo(window->sizeHint()));
}

} // namespace

CNameEntryDialog::CNameEntryDialog(QWidget* parent)
    : CSmallDialog(parent)
    , ui_(std::make_unique<Ui::CNameEntryDialog>())
{
    ui_->setupUi(this);
    ui_->name_1017->setMaxLength(kNameLimit);
}

CNameEntryDialog::~CNameEntryDialog() = default;

void CNameEntryDialog::OnInitDialog()
{
    ui_->name_1017->setText(QString::fromStdString(name));
    WidenToShowWhole(*ui_->name_1017);
    ui_->name_1017->setFocus(Qt::OtherFocusReason);
}

bool CNameEntryDialog::OnOk()
{
    name = ui_->name_1017->text().toStdString();
    return true;
}
