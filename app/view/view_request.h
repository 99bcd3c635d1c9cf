// View requests: the text that names a place and a width (or a scale) to show, appended to a map
// location after the view-request separator. Opening such a location, the home location and the
// favourites hand it to the map window they open or reuse; its view applies it in its next
// update. The position text of the view writes the same form, numbers in the "C" locale.
//
//     LOCATION#view:lat=52.52&lon=13.405&width=12.5&unit=km
#pragma once

#include <string>
#include <string_view>

class CProjectionSettings;

// Begins a view request in a location. A URL fragment: a server never sees it.
inline constexpr std::string_view kViewRequestSeparator = "#view:";
// The keywords, each with the character that ends its name; '&' ends a value.
inline constexpr std::string_view kLatitudeKeyword = "lat=";
inline constexpr std::string_view kLongitudeKeyword = "lon=";
inline constexpr std::string_view kWidthKeyword = "width=";
inline constexpr std::string_view kUnitKeyword = "unit=";
inline constexpr std::string_view kScaleKeyword = "scale=";
inline constexpr char kViewRequestValueEnd = '&';

// What a view request asks for. Values not given are 0; the width is in metres on the ground
// (its unit applied); the scale is read only when no width is given.
struct ViewRequest {
    double latitude = 0;
    double longitude = 0;
    double width = 0;
    double scale = 0;
};

ViewRequest ParseViewRequest(std::string_view text);
// The separator and a request for the centre and the width in the named unit.
std::string FormatViewRequest(double latitude, double longitude, double width, std::string_view unitName);

// A location with a view request split at the first separator: the location before it and the
// request from it on (empty without a separator).
struct LocationAndRequest {
    std::string location;
    std::string request;
};
LocationAndRequest SplitViewRequest(std::string_view text);

// The value after the first occurrence of the keyword (compared without regard to case, found
// anywhere), up to the end character; false, value unchanged, when the keyword does not occur.
bool GetKeywordText(std::string_view text, std::string_view keyword, char end, std::string& value);
// The same read as a number in the "C" locale: 0 when the value does not begin with one.
bool GetKeywordNumber(std::string_view text, std::string_view keyword, char end, double& value);
