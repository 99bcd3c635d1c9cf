// The place search of remote search services: the request text sent as a data request, and the
// reader of its reply. The texts are shared with the data servers (tools/dataserver/places.py).
//
// The reply is text in the stored code page: a first line that is ignored (the request's
// keyword), then one place per line: "name TAB south TAB west TAB north TAB east", degrees
// written in the "C" locale's form. Reading stops at the first line that is no such place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CAccessEntry;

struct PlaceSearchResult {
    std::string name; // UTF-8, from at most kMaxPlaceNameBytes stored bytes
    double south = 0;
    double west = 0;
    double north = 0;
    double east = 0;
};

// A place name keeps this many stored bytes; the rest of a longer one is dropped.
inline constexpr std::size_t kMaxPlaceNameBytes = 255;
// How many places a search asks for when neither the profile nor the service says, and the
// most it ever asks for.
inline constexpr int kDefaultPlaceSearchCount = 200;
inline constexpr int kMaxPlaceSearchCount = 10000;

// The count of places to ask for: the profile's when it is above 0, else the service's maximum
// when that is, else the default; never more than kMaxPlaceSearchCount.
int PlaceSearchCount(std::optional<int> profileCount, int serviceMaximum);

// The standard service's four texts: the place, its country, its region, and a free line that,
// when given, stands for the other three.
struct StandardPlaceQuery {
    std::string place;
    std::string country;
    std::string region;
    std::string line;

    // Complete: a free line, or all of the other three.
    bool IsComplete() const;
};

// The request texts, in the stored code page, ready for scrambling; none when a text has
// characters the code page cannot hold. Every text goes quoted; numbers as digits. The password
// clause comes only when the service has a password.
std::optional<std::string> NamedPlaceSearchText(
    const CAccessEntry& service, std::string_view searchText, int count, std::string_view version);
std::optional<std::string> StandardPlaceSearchText(
    const CAccessEntry& service, const StandardPlaceQuery& query, int count, std::string_view version);

struct PlaceSearchReply {
    std::vector<PlaceSearchResult> places;
    // Lines read as places, kept or not.
    std::size_t read = 0;
    // The filter ended the reading.
    bool stopped = false;
};

// Whether a place read is kept; false also ends the reading when it returns it with stop set.
using PlaceFilter = std::function<bool(const PlaceSearchResult& place, bool& stop)>;

// The places of a reply until maxCount of them are kept; keep decides which places read are
// kept (all when empty).
PlaceSearchReply ReadPlaceSearchReply(
    std::span<const std::uint8_t> bytes, std::size_t maxCount, const PlaceFilter& keep = {});
// The same from a reply file; none when it cannot be read.
std::optional<PlaceSearchReply> ReadPlaceSearchReplyFile(
    const std::string& fileName, std::size_t maxCount, const PlaceFilter& keep = {});
