/*
 * Turns favourites into text and back, and keeps them in the profile under numbered keys beside a
 * count. Parsing looks for a view request first and, failing that, takes the text as the older
 * form and builds a request from its fields. The store holds only a reference to the profile, so
 * one can be made for a single call. The count and the numbered entries have to stay in step:
 * Append and Keep change both, while SetCount and Write each touch one.
 */
#include "app/navigation/favourites.h"

#include "app/app_profile.h"
#include "app/view/view_request.h"
#include "platform/locale/locale_guard.h"
#include "platform/net/http_location.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <vector>

namespace favourites {

namespace {

constexpr std::string_view kOlderLatitude = "#view:lat=";
constexpr std::string_view kOlderLongitude = "&lon=";
constexpr std::string_view kOlderWidth = "&width=";

// The comma-separated fields; the last runs to the end of the text.
std::vector<std::string> Fields(const std::string& text, std::size_t count)
{
    std::vector<std::string> fields;
    std::size_t from = 0;
    // Stops one short of count so that the rest, commas included, becomes the last field: count 2
    // on "a,b,c" gives "a" and "b,c". Too few commas give fewer fields, but at least one.
    while (fields.size() + 1 < count) {
        const std::size_t comma = text.find(',', from);
        if (comma == std::string::npos)
            break;
        fields.push_back(text.substr(from, comma - from));
        from = comma + 1;
    }
    fields.push_back(text.substr(from));
    return fields;
}

std::optional<double> Number(const std::string& text)
{
    double value = 0;
    const char* begin = text.data();
    // from_chars does not skip spaces itself. It reads a point as the decimal sign in every locale
    // and stops at the first character that does not fit, so "2.5 km" gives 2.5.
    while (begin < text.data() + text.size() && *begin == ' ')
        ++begin;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
    if (error != std::errc() || end == begin)
        return std::nullopt;
    return value;
}

std::string FormatNumber(double value)
{
    char buffer[64];
    // snprintf takes its decimal sign from the locale, and a decimal comma would spoil the
    // request.
    CLocaleGuard c("C", LC_NUMERIC);
    std::snprintf(buffer, sizeof buffer, "%.9g", value);
    return buffer;
}

} // namespace

bool ParseFavourite(const std::string& text, std::string& field, int fieldNumber)
{
    if (text.empty() || fieldNumber < 0)
        return false;
    if (fieldNumber == 0) {
        field = text;
        return true;
    }
    // The field asked for is the last one split off, so it holds all the text from there on: field
    // 2 of "a,b,c" is "b,c".
    const std::vector<std::string> fields = Fields(text, std::size_t(fieldNumber));
    if (int(fields.size()) < fieldNumber)
        return false;
    field = fields.back();
    return true;
}

// The current form: everything after the name up to the view request is the location, commas
// and all. Without a view request the text is of the older five-field form.
std::optional<FavouriteTarget> FavouriteTargetOf(const std::string& text)
{
    std::string name, rest;
    if (!ParseFavourite(text, name, 1) || !ParseFavourite(text, rest, 2))
        return std::nullopt;
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos)
        return std::nullopt;
    rest = text.substr(comma + 1);
    const LocationAndRequest split = SplitViewRequest(rest);
    if (!split.request.empty())
        return FavouriteTarget {split.location, split.request};
    const std::vector<std::string> fields = Fields(text, 5);
    if (fields.size() < 5)
        return std::nullopt;
    for (const std::string& field : fields)
        if (field.empty())
            return std::nullopt;
    const std::optional<double> width = Number(fields[3]);
    if (!width)
        return std::nullopt;
    // "Home,52.5,13.4,2.5,a.map" gives the location a.map and the request
    // "#view:lat=52.5&lon=13.4&width=2500". Latitude and longitude are copied as text; only the
    // width has to parse as a number.
    std::string request(kOlderLatitude);
    request += fields[1];
    request += kOlderLongitude;
    request += fields[2];
    request += kOlderWidth;
    request += FormatNumber(*width * kOlderWidthFactor);
    return FavouriteTarget {fields[4], request};
}

std::string ComposeFavourite(
    const std::string& name, const std::string& location, double latitude, double longitude, double width)
{
    return name + "," + LocationWithoutCredentials(location)
        + FormatViewRequest(latitude, longitude, width, "m");
}

bool IsStorableFavourite(const std::string& name, const std::string& location)
{
    // The limits count bytes, not characters. A comma in the name would end it early when the text
    // is read back.
    return !name.empty() && name.size() <= std::size_t(kNameLimit) && name.find(',') == std::string::npos
        && location.size() <= std::size_t(kLocationLimit);
}

} // namespace favourites

std::string CFavouriteStore::Key(int number)
{
    return favourites::kEntryPrefix + std::to_string(number);
}

int CFavouriteStore::NumberOf(int numberOrId, int mode)
{
    // In any mode but kNumberMode the value is a command id: 32805 is favourite 3.
    return mode == favourites::kNumberMode ? numberOrId : numberOrId - favourites::kCommandBase;
}

int CFavouriteStore::GetCount() const
{
    return profile::ReadInt(profile_, favourites::kCountKey, 0, 0, favourites::kMaximumCount);
}

void CFavouriteStore::SetCount(int count)
{
    profile::WriteInt(profile_, favourites::kCountKey, count);
}

bool CFavouriteStore::Read(int numberOrId, std::string& text, int mode) const
{
    const int number = NumberOf(numberOrId, mode);
    if (number < 1 || number > favourites::kMaximumCount) {
        text.clear();
        return false;
    }
    text = profile::ReadText(profile_, Key(number).c_str());
    return !text.empty();
}

void CFavouriteStore::Write(int numberOrId, const std::string& text, int mode)
{
    const int number = NumberOf(numberOrId, mode);
    if (number >= 1 && number <= favourites::kMaximumCount)
        profile::WriteText(profile_, Key(number).c_str(), text);
}

bool CFavouriteStore::Append(const std::string& text)
{
    const int count = GetCount();
    if (count >= favourites::kMaximumCount)
        return false;
    SetCount(count + 1);
    Write(count + 1, text, favourites::kNumberMode);
    return true;
}

void CFavouriteStore::Keep(const std::vector<int>& numbers)
{
    // All texts are read before the first is written, since a write may replace an entry still to
    // be read. With three stored, keeping 3 and 1 puts the old 3 under 1 and the old 1 under 2,
    // removes key 3 and sets the count to 2. Empty entries are left out and the later ones move
    // up.
    std::vector<std::string> kept;
    for (int number : numbers) {
        std::string text;
        if (Read(number, text, favourites::kNumberMode))
            kept.push_back(text);
    }
    const int before = GetCount();
    for (int i = 0; i < int(kept.size()); ++i)
        Write(i + 1, kept[i], favourites::kNumberMode);
    for (int i = int(kept.size()) + 1; i <= before; ++i)
        profile_.remove(QString::fromStdString(Key(i)));
    SetCount(int(kept.size()));
}
