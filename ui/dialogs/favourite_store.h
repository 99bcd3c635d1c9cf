// Where the favourites live (the main window's profile section), as the favourites organiser
// sees them: numbered from 1, each a text whose first comma-separated field is its name.
#pragma once

#include <string>

class IFavouriteStore {
public:
    virtual ~IFavouriteStore() = default;
    virtual int GetFavouriteCount() const = 0;
    virtual void SetFavouriteCount(int count) = 0;
    // False when favourite number has no text.
    virtual bool ReadFavourite(int number, std::string& text) const = 0;
    virtual bool WriteFavourite(int number, const std::string& text) = 0;
};

// The name of a favourite: its text up to the first comma.
std::string FavouriteName(const std::string& text);
