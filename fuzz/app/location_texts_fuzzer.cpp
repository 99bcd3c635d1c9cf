// The texts a location arrives in from outside (the command line, dropped and typed locations,
// links, object keys, favourites and font texts of the profile): a location splits into its
// map location and view request and joins again to the same text; a view
// request and a favourite written by the program read back the centre and width they were
// written with; font texts never give a face with blanks around it; a location without its
// credentials has none left for libcurl to find, a realm written into a demand reads back, and a
// first block with a launcher's group on a line of its own is a program's.
#include "app/map_location.h"
#include "app/navigation/favourites.h"
#include "app/view/view_request.h"
#include "platform/net/http_location.h"
#include "platform/net/http_transfer.h"
#include "platform/shell/shell_opener.h"
#include "platform/text/profile_font_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

bool StartsWith(const std::string& text, std::string_view start)
{
    return text.compare(0, start.size(), start) == 0;
}

void CheckLocationSplit(const std::string& text)
{
    (void)IsMapLocation(text);
    const MapLocationParts parts = SplitMapLocation(text);
    Require(parts.mapLocation + parts.viewRequest == text);
    Require(parts.mapLocation.find(kViewRequestSeparator) == std::string::npos);
    Require(parts.viewRequest.empty() || StartsWith(parts.viewRequest, kViewRequestSeparator));
    Require(parts.DocumentLocation() == parts.mapLocation);
    const LocationAndRequest split = SplitViewRequest(text);
    Require(split.location + split.request == text);
    Require(split.location.find(kViewRequestSeparator) == std::string::npos);
    (void)ParseViewRequest(text);
}

// A later field runs to the end of the text: field n is field n's first part, a comma and
// field n + 1.
void CheckFavouriteFields(const std::string& text)
{
    std::string whole;
    Require(favourites::ParseFavourite(text, whole, 0) == !text.empty());
    std::string field;
    for (int n = 1; favourites::ParseFavourite(text, field, n); ++n) {
        std::string next;
        if (!favourites::ParseFavourite(text, next, n + 1)) {
            Require(field.find(',') == std::string::npos);
            break;
        }
        Require(field == field.substr(0, field.find(',')) + "," + next);
    }
    if (const auto target = favourites::FavouriteTargetOf(text))
        Require(StartsWith(target->request, kViewRequestSeparator));
}

void CheckFontText(const std::string& text)
{
    int height = 0, charSet = 0;
    std::string face;
    if (!ParseFontSpec(text, height, face, charSet))
        return;
    Require(height != 0 && !face.empty());
    Require(face.front() != ' ' && face.back() != ' ');
}

bool Near(double read, double written, double absolute, double relative)
{
    return std::fabs(read - written) <= absolute + relative * std::fabs(written);
}

// Centres are degrees; the checks keep to any value a position could take and far beyond.
constexpr double kCentreLimit = 1e15;

// Centre and width from the input's first bytes, name and location from the rest.
void CheckWrittenTexts(const std::uint8_t* data, std::size_t size)
{
    double numbers[3];
    if (size < sizeof numbers)
        return;
    std::memcpy(numbers, data, sizeof numbers);
    for (double number : numbers)
        if (!std::isfinite(number))
            return;
    const auto [latitude, longitude, width] = numbers;
    if (std::fabs(latitude) > kCentreLimit || std::fabs(longitude) > kCentreLimit)
        return;
    const ViewRequest request = ParseViewRequest(FormatViewRequest(latitude, longitude, width, "m"));
    Require(Near(request.latitude, latitude, 1e-7, 1e-15));
    Require(Near(request.longitude, longitude, 1e-7, 1e-15));
    Require(Near(request.width, width, 0, 1e-8));

    const std::string rest(reinterpret_cast<const char*>(data) + sizeof numbers, size - sizeof numbers);
    const std::size_t cut = rest.find('\0');
    const std::string name = rest.substr(0, cut);
    const std::string location = cut == std::string::npos ? std::string() : rest.substr(cut + 1);
    if (!favourites::IsStorableFavourite(name, location)
        || location.find(kViewRequestSeparator) != std::string::npos)
        return;
    const std::string text = favourites::ComposeFavourite(name, location, latitude, longitude, width);
    const auto target = favourites::FavouriteTargetOf(text);
    Require(target.has_value());
    // A favourite never keeps a user name and password.
    Require(target->location == LocationWithoutCredentials(location));
    const ViewRequest stored = ParseViewRequest(target->request);
    Require(Near(stored.latitude, latitude, 1e-7, 1e-15));
    Require(Near(stored.longitude, longitude, 1e-7, 1e-15));
    Require(Near(stored.width, width, 0, 1e-8));
}

// Only user information goes: what is left keeps the text's characters in their order.
void CheckCredentialsOut(const std::string& text)
{
    const std::string without = LocationWithoutCredentials(text);
    Require(without.size() <= text.size());
    Require(LocationWithoutCredentials(without) == without);
    std::size_t at = 0;
    for (char c : without) {
        at = text.find(c, at);
        Require(at != std::string::npos);
        ++at;
    }
    if (const auto parsed = ParseHttpLocation(without))
        Require(parsed->userName.empty() && parsed->password.empty());
}

void CheckRealm(const std::string& text)
{
    (void)AuthenticationRealm(text);
    if (text.find('\0') != std::string::npos)
        return;
    std::string quoted;
    for (char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    Require(
        AuthenticationRealm("WWW-Authenticate: Basic realm=\"" + quoted + "\", charset=\"UTF-8\"") == text);
}

void CheckProgramSignature(const std::string& text)
{
    (void)HasProgramSignature(text);
    Require(HasProgramSignature(text + "\n [Desktop Entry]\n"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckLocationSplit(text);
    CheckFavouriteFields(text);
    CheckFontText(text);
    CheckWrittenTexts(data, size);
    CheckCredentialsOut(text);
    CheckRealm(text);
    CheckProgramSignature(text);
    return 0;
}
