/*
 * Confirms a place search: accept has the showing page save and check its fields, lets it choose
 * its service, then closes the dialog. AddPage gives each page its link to the sheet, through
 * which the pages read the services and store the value and the chosen index.
 */
#include "ui/placesearch/place_search_sheet.h"

#include "platform/messages/message_ids.h"
#include "platform/messages/resource_text.h"
#include "ui/placesearch/place_search_pages.h"

#include <QDialog>

CPlaceSearchSheet::CPlaceSearchSheet(QWidget* parent)
    : CPropertySheet(QString::fromStdString(LoadResourceString(kMsgFindPlaceCaption)), parent)
{
}

void CPlaceSearchSheet::AddPage(CPlaceSearchPage* page)
{
    page->SetSheet(this);
    CPropertySheet::AddPage(page, page->windowTitle());
}

const std::vector<const CAccessEntry*>& CPlaceSearchSheet::Services() const
{
    static const std::vector<const CAccessEntry*> none;
    return services_ ? *services_ : none;
}

CPlaceSearchPage* CPlaceSearchSheet::GetActivePage() const
{
    CPlaceSearchPage* page = qobject_cast<CPlaceSearchPage*>(Page(CurrentPageIndex()));
    return page && page->WasShown() ? page : nullptr;
}

void CPlaceSearchSheet::accept()
{
    CPlaceSearchPage* page = GetActivePage();
    if (!page || !page->OnKillActive())
        return;
    page->ChooseService();
    // Goes past CPropertySheet::accept, which would run OnKillActive a second time.
    QDialog::accept();
}
