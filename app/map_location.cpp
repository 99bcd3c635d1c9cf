#include "app/map_location.h"

#include "platform/messages/resource_text.h"

std::string g_pendingViewRequest;

namespace {

constexpr int kMapFileTypeMessage = 62160;
constexpr int kMapFileTypeUpperMessage = 62161;

bool ContainsText(const std::string& location, int messageId)
{
    std::string text = LoadResourceString(messageId);
    return !text.empty() && location.find(text) != std::string::npos;
}

} // namespace

bool IsMapLocation(const std::string& location)
{
    return ContainsText(location, kMapFileTypeUpperMessage) || ContainsText(location, kMapFileTypeMessage);
}

void SplitViewRequest(const std::string& entry, std::string& location, std::string& viewRequest)
{
    std::size_t separator = entry.find(kViewRequestSeparator);
    location = entry.substr(0, separator);
    viewRequest = separator == std::string::npos ? std::string() : entry.substr(separator);
}

MapLocationParts SplitMapLocation(const std::string& location)
{
    MapLocationParts parts;
    std::size_t tab = location.find('\t');
    std::string rest = location.substr(0, tab);
    if (tab != std::string::npos)
        parts.localFilePart = location.substr(tab);
    SplitViewRequest(rest, parts.mapLocation, parts.viewRequest);
    return parts;
}
