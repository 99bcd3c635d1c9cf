/*
 * Builds the query text of link requests by joining strings. For selected objects,
 * SelectionLinkParametersFor turns each identifier into an encoded value, groups the values by
 * layer and leaves the joining to SelectionLinkParameters; the point variant appends two
 * coordinates instead. Either result fits LinkLocation, which adds it to an address. The link's
 * own parameters and the address are copied unencoded, so they must arrive in the form the request
 * needs.
 */
#include "datasource/link_request.h"

#include "datasource/protocol/request_base.h"
#include "datasource/protocol/sql_text.h"

#include "mapmodel/link_definition.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

// A value too long for the 64 characters, such as 1e60 with its 61 digits and 8 decimals, gives
// "nan".
std::string Degrees(double value)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 8);
    return result.ec == std::errc() ? std::string(text, result.ptr) : std::string("nan");
}

} // namespace

std::string LinkLocation(std::string_view address, std::string_view parameters)
{
    std::string location(address);
    if (parameters.empty())
        return location;
    const std::size_t query = location.find('?');
    // back() is reached only after a '?' was found, so the location is not empty there.
    if (query == std::string::npos)
        location += '?';
    else if (location.back() != '?' && location.back() != '&')
        location += '&';
    location += parameters;
    return location;
}

std::string PointLinkParameters(std::string_view ownParameters, double latitude, double longitude)
{
    std::string parameters(ownParameters);
    if (!parameters.empty())
        parameters += '&';
    parameters += "lat=" + Degrees(latitude) + "&lon=" + Degrees(longitude);
    return parameters;
}

std::string LinkIdentifierValue(std::string_view identifier, bool numericKey)
{
    if (numericKey && IsSqlNumberText(identifier))
        return EncodeRequestBytes(identifier);
    return EncodeRequestBytes(QuoteSqlText(identifier));
}

std::string SelectionLinkParameters(
    std::string_view ownParameters, const std::vector<LinkParameter>& parameters)
{
    std::string text(ownParameters);
    for (const LinkParameter& parameter : parameters) {
        text += '&';
        text += EncodeRequestBytes(parameter.name);
        text += '=';
        for (std::size_t i = 0; i < parameter.values.size(); ++i) {
            if (i)
                text += ',';
            text += parameter.values[i];
        }
    }
    // Removes the separator of the first parameter when the link has none of its own.
    if (!text.empty() && text.front() == '&')
        text.erase(0, 1);
    return text;
}

bool IsMethodWithoutBody(std::string_view method)
{
    constexpr std::string_view kGet = "GET";
    // This form of equal compares lengths too, so "GETS" and an empty method give false.
    return std::equal(method.begin(), method.end(), kGet.begin(), kGet.end(),
        [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; });
}

bool IsNumericKeyType(int sqlTypeCode)
{
    return sqlTypeCode >= 2 && sqlTypeCode <= 8;
}

std::string SelectionLinkParametersFor(
    const CLinkDefinition& link, const std::vector<SelectedLinkObject>& objects)
{
    // Runs parallel to parameters: the same index means the same layer, so both must grow
    // together.
    std::vector<std::string> layers; // the layer of each parameter
    std::vector<LinkParameter> parameters;
    if (link.GetPairCount() > 0) {
        for (const SelectedLinkObject& object : objects) {
            const auto known = std::find(layers.begin(), layers.end(), object.layerName);
            LinkParameter* parameter = nullptr;
            if (known != layers.end()) {
                parameter = &parameters[std::size_t(known - layers.begin())];
            } else {
                CLinkPair pair;
                if (!link.FindPair(object.layerName, pair))
                    continue;
                layers.push_back(object.layerName);
                parameters.push_back({pair.value, {}});
                // Valid only until the next push_back, which may move the elements; it is fetched
                // anew for each object.
                parameter = &parameters.back();
            }
            parameter->values.push_back(LinkIdentifierValue(object.identifier, object.numericKey));
        }
    }
    return SelectionLinkParameters(link.GetSecondText(), parameters);
}
