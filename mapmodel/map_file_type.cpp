/*
 * Searches a location for the map file type texts of the resource table.
 */
#include "mapmodel/map_file_type.h"

#include "platform/messages/message_ids.h"
#include "platform/messages/resource_text.h"

namespace {

bool ContainsText(const std::string& location, int messageId)
{
    std::string text = LoadResourceString(messageId);
    // An empty text would be found in every location, so it counts as no match.
    return !text.empty() && location.find(text) != std::string::npos;
}

} // namespace

bool IsMapLocation(const std::string& location)
{
    return ContainsText(location, kMsgMapFileTypeUpper) || ContainsText(location, kMsgMapFileType);
}
