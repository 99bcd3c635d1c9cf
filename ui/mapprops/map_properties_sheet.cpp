/*
 * Drives the pages through their life: initialise once, activate, ask before leaving, take values
 * at the end. Tab changes arrive in OnCurrentChanged, which asks the current page and then calls
 * Activate. pages_ and shown_ run parallel by tab index, and reverting_ mutes the handler while
 * the sheet itself moves tabs.
 */
#include "ui/mapprops/map_properties_sheet.h"

#include "ui/mapprops/map_properties_page.h"
#include "ui_map_properties_sheet.h"

#include <QTabWidget>

CMapPropertiesSheet::CMapPropertiesSheet(const QString& caption, QWidget* parent, int firstPage)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::CMapPropertiesSheet>())
    , firstPage_(firstPage)
{
    ui_->setupUi(this);
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    connect(ui_->pages, &QTabWidget::currentChanged, this, &CMapPropertiesSheet::OnCurrentChanged);
}

CMapPropertiesSheet::~CMapPropertiesSheet()
{
    // The pages belong to the caller: take them out before the tab widget deletes its children.
    reverting_ = true;
    while (ui_->pages->count() > 0) {
        QWidget* page = ui_->pages->widget(0);
        ui_->pages->removeTab(0);
        page->setParent(nullptr);
    }
}

void CMapPropertiesSheet::AddPage(CMapPropertiesPage& page)
{
    pages_.push_back(&page);
    shown_.push_back(false);
    // Adding the first tab makes it current and emits currentChanged; muted, no page is
    // initialised before exec.
    reverting_ = true;
    ui_->pages->addTab(&page, page.windowTitle());
    reverting_ = false;
}

int CMapPropertiesSheet::GetActiveIndex() const
{
    return current_;
}

bool CMapPropertiesSheet::SetActivePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return false;
    ui_->pages->setCurrentIndex(index);
    // The change signal is handled inside setCurrentIndex, so current_ already tells whether the
    // switch was allowed.
    return current_ == index;
}

void CMapPropertiesSheet::Activate(int index)
{
    current_ = index;
    CMapPropertiesPage& page = *pages_[static_cast<std::size_t>(index)];
    if (!shown_[static_cast<std::size_t>(index)]) {
        shown_[static_cast<std::size_t>(index)] = true;
        page.OnInitDialog();
    }
    page.OnSetActive();
}

void CMapPropertiesSheet::OnCurrentChanged(int index)
{
    if (reverting_ || index < 0 || index == current_)
        return;
    // The tab widget has already switched when this runs, so a refusal means switching back, muted
    // to keep the handler from running again.
    if (current_ >= 0 && !pages_[static_cast<std::size_t>(current_)]->OnKillActive()) {
        reverting_ = true;
        ui_->pages->setCurrentIndex(current_);
        reverting_ = false;
        return;
    }
    Activate(index);
}

int CMapPropertiesSheet::exec()
{
    if (current_ < 0 && GetPageCount() > 0) {
        const int first = firstPage_ >= 0 && firstPage_ < GetPageCount() ? firstPage_ : 0;
        // The tab may already be current, in which case no signal would come. Muting it and
        // calling Activate directly initialises the page exactly once either way.
        reverting_ = true;
        ui_->pages->setCurrentIndex(first);
        reverting_ = false;
        Activate(first);
    }
    return QDialog::exec();
}

void CMapPropertiesSheet::accept()
{
    // The other shown pages were asked when they were left.
    if (current_ >= 0 && !pages_[static_cast<std::size_t>(current_)]->OnKillActive())
        return;
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        if (shown_[i] && !pages_[i]->OnOK()) {
            SetActivePage(static_cast<int>(i));
            return;
        }
    }
    QDialog::accept();
}
