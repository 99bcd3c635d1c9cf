#include "app/map_location.h"

#include "platform/messages/resource_text.h"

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

MapLocationParts SplitMapLocation(const std::string& location)
{
    LocationAndRequest split = SplitViewRequest(location);
    return {split.location, split.request};
}
