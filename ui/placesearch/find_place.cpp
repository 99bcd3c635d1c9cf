/*
 * Takes a confirmed sheet through to a rectangle on the view: FindPlace builds the request, sends
 * it with a filter that drops places off the map, has ChoosePlace settle on one place and passes
 * that place's rectangle to target.show. A step that yields nothing ends the run with false. The
 * filter and FindPlace share projectionFailed, which the filter sets when a corner cannot be
 * projected.
 */
#include "ui/placesearch/find_place.h"

#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"
#include "ui/placesearch/place_search_command.h"

namespace {

std::optional<std::size_t> ChoosePlace(
    const PlaceSearchTarget& target, const std::vector<PlaceSearchResult>& places)
{
    if (places.size() == 1)
        return 0;
    if (!target.choose)
        return std::nullopt;
    const std::optional<std::size_t> chosen = target.choose(places);
    // An index past the end counts as a cancel, so the caller can index the places without a
    // further test; with 3 places, 2 is accepted and 3 is not.
    return chosen && *chosen < places.size() ? chosen : std::nullopt;
}

} // namespace

bool FindPlace(const CPlaceSearchSheet& sheet, std::optional<int> profileCount, std::string_view version,
    const PlaceSearchTarget& target)
{
    const std::optional<PlaceSearchRequest> request = MakePlaceSearchRequest(sheet, profileCount, version);
    if (!request || !target.projection)
        return false;
    bool projectionFailed = false;
    const std::optional<PlaceSearchReply> reply
        = SearchPlaces(*request, PlacesOnTheMap(*target.projection, target.extent, projectionFailed));
    if (!reply)
        return false;
    if (projectionFailed)
        ShowMessage(kMsgPositionNotConvertedToMap);
    if (reply->places.empty()) {
        ShowNoPlaceMessage(*request, *reply);
        return false;
    }
    const std::optional<std::size_t> chosen = ChoosePlace(target, reply->places);
    if (!chosen)
        return false;
    const std::optional<PlaceBox> rectangle = projectionFailed
        ? std::nullopt
        : PlaceZoomRectangle(
            *target.projection, reply->places[*chosen], target.baseValue, target.unitsFactor);
    if (!rectangle) {
        ShowMessage(kMsgPositionNotConvertedToMap);
        return false;
    }
    if (target.show)
        target.show(*rectangle);
    return true;
}
