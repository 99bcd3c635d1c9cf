// The favourites: named map views kept in a profile section of their own, favourite i (1 to
// the count, at most 100) under its own key. A favourite's text is its name, a comma and the
// map's location followed by a view request (centre latitude, longitude and width); the older
// form of five comma-separated fields (name, latitude, longitude, width in kilometres,
// location) is still read. Names hold no comma; a location may, and is read whole.
#pragma once

#include <QSettings>

#include <optional>
#include <string>

namespace favourites {

inline constexpr const char* kCountKey = "Favourites/Count";
inline constexpr const char* kEntryPrefix = "Favourites/Favourite";
inline constexpr int kMaximumCount = 100;
inline constexpr int kNameLimit = 100;
inline constexpr int kLocationLimit = 255;
// Favourite i is command kCommandBase + i.
inline constexpr int kCommandBase = 32802;
// With this mode the first argument of Read and Write is the favourite's number, else its
// command id.
inline constexpr int kNumberMode = 0x400;
// The older form's width is in kilometres; the view request's in metres.
inline constexpr double kOlderWidthFactor = 1000.0;

// What opening a favourite opens: the location and the view request (from its separator on).
struct FavouriteTarget {
    std::string location;
    std::string request;
};

// Field 0 is the whole text, field n (from 1) the n-th comma-separated one, the last running to
// the end of the text; false for an empty text or one with fewer fields.
bool ParseFavourite(const std::string& text, std::string& field, int fieldNumber);
// The location and request of a favourite's text; none when it is malformed.
std::optional<FavouriteTarget> FavouriteTargetOf(const std::string& text);
// A favourite's text: name, comma, location and the view request of the centre and the width in
// metres on the ground.
std::string ComposeFavourite(
    const std::string& name, const std::string& location, double latitude, double longitude, double width);
// Whether a favourite of this name and location can be stored.
bool IsStorableFavourite(const std::string& name, const std::string& location);

} // namespace favourites

class CFavouriteStore {
public:
    explicit CFavouriteStore(QSettings& profile)
        : profile_(profile)
    {
    }

    int GetCount() const;
    void SetCount(int count);
    // True when the favourite's text is not empty.
    bool Read(int numberOrId, std::string& text, int mode) const;
    void Write(int numberOrId, const std::string& text, int mode);
    // Appends a favourite; false when 100 are stored already.
    bool Append(const std::string& text);
    // Keeps the favourites whose numbers are listed, in that order, renumbered from 1.
    void Keep(const std::vector<int>& numbers);

private:
    static std::string Key(int number);
    static int NumberOf(int numberOrId, int mode);

    QSettings& profile_;
};
