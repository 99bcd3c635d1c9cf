/*
 * Lets the list organiser dialog edit the navigator's favourites through an adapter that passes
 * reads and writes on in number mode, so the dialog counts from 1 and sees no command ids.
 */
#include "app/navigation/favourite_organizer.h"

#include "app/navigation/navigator.h"
#include "ui/dialogs/list_organize_dialog.h"

int CNavigatorFavouriteStore::GetFavouriteCount() const
{
    return navigator_.GetFavouriteCount();
}

void CNavigatorFavouriteStore::SetFavouriteCount(int count)
{
    navigator_.SetFavouriteCount(count);
}

bool CNavigatorFavouriteStore::ReadFavourite(int number, std::string& text) const
{
    return navigator_.ReadFavourite(number, text, favourites::kNumberMode);
}

bool CNavigatorFavouriteStore::WriteFavourite(int number, const std::string& text)
{
    return navigator_.WriteFavourite(number, text, favourites::kNumberMode);
}

bool RunFavouritesOrganizer(CNavigator& navigator, QWidget* parent)
{
    // Declared before the dialog, which is given its address, so that it outlives the dialog.
    CNavigatorFavouriteStore store(navigator);
    CListOrganizeDialog dialog(&store, parent);
    return dialog.exec() == QDialog::Accepted;
}
