/*
 * Lets the user choose paper, orientation and margins, and turns them into a page layout. The
 * paper list is filled before Show selects from it; from then on the controls hold the choice, and
 * Chosen reads them into a new layout. OnOk stores that layout only when enough printable room is
 * left, so until then the dialog keeps the layout it was given.
 */
#include "app/page_setup_dialog.h"

#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"
#include "ui_page_setup_dialog.h"

#include <QPushButton>

namespace {

// The smallest printable area left inside the margins, in millimetres.
constexpr double kLeastPrintableMillimetres = 20;

const QPageSize::PageSizeId kPapers[] = {QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::B5,
    QPageSize::Letter, QPageSize::Legal, QPageSize::Executive, QPageSize::Tabloid};

} // namespace

CPageSetupDialog::CPageSetupDialog(const QPageLayout& layout, QWidget* parent)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::CPageSetupDialog>())
    , layout_(layout)
{
    ui_->setupUi(this);
    FillPapers();
    Show(layout);
    connect(ui_->buttons, &QDialogButtonBox::accepted, this, &CPageSetupDialog::OnOk);
}

CPageSetupDialog::~CPageSetupDialog() = default;

void CPageSetupDialog::FillPapers()
{
    for (QPageSize::PageSizeId id : kPapers)
        ui_->paper->addItem(QPageSize::name(id), int(id));
}

void CPageSetupDialog::Show(const QPageLayout& layout)
{
    const QPageSize::PageSizeId id = layout.pageSize().id();
    int index = ui_->paper->findData(int(id));
    if (index < 0) {
        // A paper of the printer's own beyond the list keeps its place at the top.
        ui_->paper->insertItem(0, layout.pageSize().name(), int(id));
        index = 0;
    }
    ui_->paper->setCurrentIndex(index);
    (layout.orientation() == QPageLayout::Landscape ? ui_->landscape : ui_->portrait)->setChecked(true);
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    ui_->left->setValue(margins.left());
    ui_->top->setValue(margins.top());
    ui_->right->setValue(margins.right());
    ui_->bottom->setValue(margins.bottom());
}

QPageLayout CPageSetupDialog::Chosen() const
{
    const auto id = QPageSize::PageSizeId(ui_->paper->currentData().toInt());
    // A custom paper's id does not tell its measures, so the original size object is used as long
    // as its entry is chosen.
    const QPageSize size = id == layout_.pageSize().id() ? layout_.pageSize() : QPageSize(id);
    const auto orientation = ui_->landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
    const QMarginsF margins(ui_->left->value(), ui_->top->value(), ui_->right->value(), ui_->bottom->value());
    return QPageLayout(size, orientation, margins, QPageLayout::Millimeter);
}

void CPageSetupDialog::OnOk()
{
    const QPageLayout chosen = Chosen();
    // fullRect follows the orientation, so width and height are already exchanged for landscape.
    const QSizeF paper = chosen.fullRect(QPageLayout::Millimeter).size();
    const QMarginsF m = chosen.margins(QPageLayout::Millimeter);
    // Upright A4 is 210 mm wide: side margins of 100 and 95 leave 15 and are refused, while
    // exactly 20 is enough.
    if (paper.width() - m.left() - m.right() < kLeastPrintableMillimetres
        || paper.height() - m.top() - m.bottom() < kLeastPrintableMillimetres) {
        ShowMessage(kMsgNoRoomForMap, MessageButtons::kOk, MessageIcon::kExclamation);
        // The dialog stays open with the user's entries, ready to be corrected.
        return;
    }
    layout_ = chosen;
    accept();
}
