#include "ui/dialogs/name_entry_dialog.h"

#include "ui_name_entry_dialog.h"

#include <QLayout>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace {

// The field as wide as its text (the offered name is a map's title with its file), up to half the
// screen, so that the user sees what is offered, and no wider than lets the dialog stand in the
// middle of its owner on the screen.
void WidenToShowWhole(QLineEdit& edit)
{
    QWidget* window = edit.window();
    const QScreen* screen = edit.screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    int limit = room.width() / 2;
    if (const QWidget* owner = window->parentWidget()) {
        const QPoint middle = owner->mapToGlobal(owner->rect().center());
        const int halfRoom = std::min(middle.x() - room.left(), room.right() - middle.x());
        limit = std::min(limit, 2 * halfRoom - (window->width() - edit.width()));
    }
    const int frame = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &edit);
    const int wanted = edit.fontMetrics().horizontalAdvance(edit.text() + "  ") + 2 * frame + 8;
    if (std::min(wanted, limit) <= edit.width())
        return;
    edit.setMinimumWidth(std::min(wanted, limit));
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
