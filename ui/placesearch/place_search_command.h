// The place search after its sheet: the request for the service chosen, sent as a data request,
// and the places of the reply; the view chooses one of them and zooms to it.
#pragma once

#include "datasource/place_search.h"

#include <optional>
#include <string>
#include <string_view>

class CPlaceSearchSheet;

struct PlaceSearchRequest {
    std::string address; // the service's
    std::string text; // the request text, stored code page
    int count = 0; // places asked for
    bool standard = false;
    std::string searchText; // what the messages name
};

// The request of a sheet confirmed with OK; none when there is nothing to send: no service (a
// message unless the standard page was showing), an incomplete standard query (a message), an
// empty search text (no message), or a text the stored code page cannot hold (a message).
std::optional<PlaceSearchRequest> MakePlaceSearchRequest(
    const CPlaceSearchSheet& sheet, std::optional<int> profileCount, std::string_view version);

// Sends the request and reads its reply; none when the transfer did not give data (its message
// has been shown) or the reply file cannot be read.
std::optional<PlaceSearchReply> SearchPlaces(const PlaceSearchRequest& request, const PlaceFilter& keep = {});

// Shows why a reply gave no place to zoom to: places read but none kept, or nothing found.
void ShowNoPlaceMessage(const PlaceSearchRequest& request, const PlaceSearchReply& reply);
