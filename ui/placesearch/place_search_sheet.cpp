#include "ui/placesearch/place_search_sheet.h"

#include "platform/messages/resource_text.h"
#include "ui/placesearch/place_search_pages.h"

#include "ui_place_search_sheet.h"

#include <QPushButton>

#include <algorithm>

namespace {

constexpr int kCaptionMessage = 62323;

} // namespace

CPlaceSearchSheet::CPlaceSearchSheet(QWidget* parent)
    : QDialog(parent)
    , ui_(std::make_unique<Ui::CPlaceSearchSheet>())
{
    ui_->setupUi(this);
    setWindowTitle(QString::fromStdString(LoadResourceString(kCaptionMessage)));
    connect(ui_->buttons, &QDialogButtonBox::accepted, this, &CPlaceSearchSheet::accept);
    connect(ui_->buttons, &QDialogButtonBox::rejected, this, &CPlaceSearchSheet::reject);
    connect(ui_->pages, &QTabWidget::currentChanged, this, &CPlaceSearchSheet::OnPageChanged);
}

CPlaceSearchSheet::~CPlaceSearchSheet() = default;

void CPlaceSearchSheet::AddPage(CPlaceSearchPage* page)
{
    page->SetSheet(this);
    ui_->pages->addTab(page, page->windowTitle());
}

const std::vector<const CAccessEntry*>& CPlaceSearchSheet::Services() const
{
    static const std::vector<const CAccessEntry*> none;
    return services_ ? *services_ : none;
}

CPlaceSearchPage* CPlaceSearchSheet::PageAt(int index) const
{
    return qobject_cast<CPlaceSearchPage*>(ui_->pages->widget(index));
}

void CPlaceSearchSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (shownIndex_ < 0 && ui_->pages->count() > 0)
        OnPageChanged(ui_->pages->currentIndex());
}

// A page is left only when its fields pass; the one shown then is loaded the first time.
void CPlaceSearchSheet::OnPageChanged(int index)
{
    // Pages are added before the sheet shows: the first one is loaded when it does.
    if (switchingBack_ || !isVisible())
        return;
    CPlaceSearchPage* leaving = PageAt(shownIndex_);
    if (leaving && index != shownIndex_ && !leaving->Leave()) {
        switchingBack_ = true;
        ui_->pages->setCurrentIndex(shownIndex_);
        switchingBack_ = false;
        return;
    }
    shownIndex_ = index;
    CPlaceSearchPage* page = PageAt(index);
    if (!page)
        return;
    if (std::find(loaded_.begin(), loaded_.end(), page) == loaded_.end()) {
        loaded_.push_back(page);
        page->Load();
    }
    activePage_ = page;
}

void CPlaceSearchSheet::accept()
{
    if (!activePage_ || !activePage_->Leave())
        return;
    activePage_->ChooseService();
    QDialog::accept();
}
