/*
 * Turns the page showing at OK into request text, sends it and reads the reply, and picks the
 * message for a reply that gave no place. MakePlaceSearchRequest needs the service index that
 * accept stores in the sheet, so it must run after the sheet is confirmed. The request it returns
 * serves both later steps: SearchPlaces takes its address, text and count, ShowNoPlaceMessage its
 * search text and kind.
 */
#include "ui/placesearch/place_search_command.h"

#include "datasource/catalog/data_request.h"
#include "datasource/http_request.h"
#include "mapmodel/access_entry.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"
#include "ui/placesearch/place_search_pages.h"
#include "ui/placesearch/place_search_sheet.h"

namespace {

StandardPlaceQuery StandardQuery(const CPlaceSearchQuery& query)
{
    // Filled by position, so the order of queryTexts (place, country, region, line) must agree
    // with the member order of StandardPlaceQuery.
    return {query.queryTexts[0], query.queryTexts[1], query.queryTexts[2], query.queryTexts[3]};
}

} // namespace

std::optional<PlaceSearchRequest> MakePlaceSearchRequest(
    const CPlaceSearchSheet& sheet, std::optional<int> profileCount, std::string_view version)
{
    const CPlaceSearchPage* page = sheet.GetActivePage();
    if (!page)
        return std::nullopt;
    const CPlaceSearchQuery& query = page->Query();
    const int index = sheet.GetChosenIndex();
    // An index of -1 means that ChooseService found no match; the upper test keeps the lookup
    // below inside the list.
    if (index < 0 || index >= static_cast<int>(sheet.Services().size())) {
        if (!page->IsStandard())
            ShowMessage(kMsgNoSearchService);
        return std::nullopt;
    }
    const CAccessEntry& service = *sheet.Services()[index];
    PlaceSearchRequest request;
    request.address = service.GetServerAddress();
    request.count = PlaceSearchCount(profileCount, service.GetMaxResults());
    request.standard = page->IsStandard();
    std::optional<std::string> text;
    if (request.standard) {
        const StandardPlaceQuery standard = StandardQuery(query);
        if (!standard.IsComplete()) {
            ShowMessage(kMsgIncompletePlaceQuery);
            return std::nullopt;
        }
        // A free address line takes precedence over the place as the text the messages quote.
        request.searchText = standard.line.empty() ? standard.place : standard.line;
        text = StandardPlaceSearchText(service, standard, request.count, version);
    } else {
        if (query.searchText.empty())
            return std::nullopt;
        request.searchText = query.searchText;
        text = NamedPlaceSearchText(service, query.searchText, request.count, version);
    }
    if (!text) {
        ShowMessage(kMsgPlaceNotSendable, {request.searchText});
        return std::nullopt;
    }
    request.text = std::move(*text);
    return request;
}

std::optional<PlaceSearchReply> SearchPlaces(const PlaceSearchRequest& request, const PlaceFilter& keep)
{
    // A data request as every other: the main frame's fetch, busy, under the wait cursor.
    std::string local;
    if (SendDataRequest(request.address, request.text, local) != kTransferData)
        return std::nullopt;
    // The count asked of the service is also handed to the reader of its reply.
    return ReadPlaceSearchReplyFile(local, static_cast<std::size_t>(request.count), keep);
}

void ShowNoPlaceMessage(const PlaceSearchRequest& request, const PlaceSearchReply& reply)
{
    if (reply.read > 0)
        ShowMessage(kMsgPlacesOutsideTheMap, {request.searchText});
    else if (request.standard)
        ShowMessage(kMsgNothingForAddress);
    else
        ShowMessage(kMsgNoPlaceFound, {request.searchText});
}
