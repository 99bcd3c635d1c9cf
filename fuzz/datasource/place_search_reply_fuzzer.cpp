// The place-search reply reader on arbitrary replies: it must end, keep at most the count asked
// for, and give names of bounded length and finite degrees.
#include "datasource/place_search.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::size_t maxCount = size ? data[0] % 8 : 0;
    const PlaceSearchReply reply = ReadPlaceSearchReply(std::span(data, size), maxCount);
    if (reply.places.size() > maxCount || reply.read != reply.places.size())
        std::abort();
    for (const PlaceSearchResult& place : reply.places) {
        // A stored byte is at most three bytes of UTF-8.
        if (place.name.empty() || place.name.size() > 3 * kMaxPlaceNameBytes)
            std::abort();
        if (place.name.find_first_of("\t\n") != std::string::npos)
            std::abort();
        for (double degrees : {place.south, place.west, place.north, place.east})
            if (!std::isfinite(degrees))
                std::abort();
    }
    bool everyOther = false;
    const PlaceSearchReply filtered = ReadPlaceSearchReply(std::span(data, size), 1000,
        [&](const PlaceSearchResult&, bool&) { return everyOther = !everyOther; });
    if (filtered.places.size() != (filtered.read + 1) / 2)
        std::abort();
    return 0;
}
