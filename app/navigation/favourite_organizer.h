// The favourites organiser of the main window: the list organiser dialog over the navigator's
// favourites, which deletes the chosen ones and renumbers the rest from 1 in their order.
#pragma once

#include "ui/dialogs/favourite_store.h"

class CNavigator;
class QWidget;

// The favourites as the navigator reads and writes them in the profile.
class CNavigatorFavouriteStore : public IFavouriteStore {
public:
    explicit CNavigatorFavouriteStore(CNavigator& navigator)
        : navigator_(navigator)
    {
    }

    int GetFavouriteCount() const override;
    void SetFavouriteCount(int count) override;
    bool ReadFavourite(int number, std::string& text) const override;
    bool WriteFavourite(int number, const std::string& text) override;

private:
    CNavigator& navigator_;
};

// Runs the organiser; true when it ended with OK.
bool RunFavouritesOrganizer(CNavigator& navigator, QWidget* parent);
