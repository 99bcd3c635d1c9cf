/*
 * Keeps the tab widget and current_ in step while pages may refuse to be left. The tab widget
 * switches first, and OnTabChanged then asks the page that current_ still names; on a refusal it
 * switches back, otherwise it moves current_ and sets up the new page. The start page is set up by
 * showEvent, so AddPage and SetStartPage can run beforehand without loading any page.
 */
#include "ui/property_sheet.h"

#include "ui_property_sheet.h"

#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>

CPropertySheet::CPropertySheet(const QString& caption, QWidget* parent)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::PropertySheet>())
{
    ui_->setupUi(this);
    setWindowTitle(caption);
    connect(ui_->buttons, &QDialogButtonBox::accepted, this, &CPropertySheet::accept);
    connect(ui_->buttons, &QDialogButtonBox::rejected, this, &CPropertySheet::reject);
    connect(ui_->tabs, &QTabWidget::currentChanged, this, &CPropertySheet::OnTabChanged);
}

CPropertySheet::~CPropertySheet() = default;

void CPropertySheet::AddPage(CPropertyPage* page, const QString& title)
{
    // Adding the first tab makes it current and would emit currentChanged, setting the page up
    // before the sheet is shown.
    const QSignalBlocker quiet(ui_->tabs);
    ui_->tabs->addTab(page, title);
    if (current_ < 0)
        current_ = 0;
    ui_->tabs->setCurrentIndex(current_);
}

void CPropertySheet::SetStartPage(int index)
{
    if (index < 0 || index >= PageCount())
        return;
    const QSignalBlocker quiet(ui_->tabs);
    ui_->tabs->setCurrentIndex(index);
    current_ = index;
}

int CPropertySheet::CurrentPageIndex() const
{
    return current_;
}

int CPropertySheet::PageCount() const
{
    return ui_->tabs->count();
}

CPropertyPage* CPropertySheet::Page(int index) const
{
    return qobject_cast<CPropertyPage*>(ui_->tabs->widget(index));
}

bool CPropertySheet::SelectPage(int index)
{
    if (index == current_)
        return true;
    ui_->tabs->setCurrentIndex(index);
    // OnTabChanged has already run inside setCurrentIndex, so a current_ that did not move means a
    // refusal or an index without a page.
    return current_ == index;
}

QTabWidget* CPropertySheet::Tabs() const
{
    return ui_->tabs;
}

QDialogButtonBox* CPropertySheet::Buttons() const
{
    return ui_->buttons;
}

void CPropertySheet::accept()
{
    CPropertyPage* page = Page(current_);
    if (page && page->WasShown() && !page->OnKillActive())
        return;
    QDialog::accept();
}

void CPropertySheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ShowFirstTime(current_);
}

void CPropertySheet::OnTabChanged(int index)
{
    CPropertyPage* leaving = Page(current_);
    if (leaving && leaving->WasShown() && !leaving->OnKillActive()) {
        // Without the block the switch back would enter OnTabChanged again and ask the page a
        // second time.
        const QSignalBlocker quiet(ui_->tabs);
        ui_->tabs->setCurrentIndex(current_);
        return;
    }
    current_ = index;
    ShowFirstTime(index);
    Q_EMIT pageSelected(index);
}

void CPropertySheet::ShowFirstTime(int index)
{
    CPropertyPage* page = Page(index);
    if (!page || page->shown_)
        return;
    // Set before the call, so that a nested ShowFirstTime does not load the page twice.
    page->shown_ = true;
    page->OnFirstShow();
}
