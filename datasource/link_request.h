// The locations and bodies of link requests: a link with the coordinates of a point, and a link
// with the identifiers of selected objects. Parameter values go percent-encoded; the location
// gets one '?' before its query, whatever the address holds already.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The address with the parameters as its query: after '?', or after '&' when the address has a
// query already (nothing between when it ends in '?' or '&'); the address alone without
// parameters.
std::string LinkLocation(std::string_view address, std::string_view parameters);

// The link's own parameters, '&' when there are any, then "lat=LATITUDE&lon=LONGITUDE" with
// eight decimals in the "C" form.
std::string PointLinkParameters(std::string_view ownParameters, double latitude, double longitude);

// One object's identifier as a parameter value: as it is when the layer's key is numeric and the
// identifier is a plain number, else as a quoted SQL text; percent-encoded either way.
std::string LinkIdentifierValue(std::string_view identifier, bool numericKey);

// The identifiers of one layer's selected objects under the parameter name of the layer.
struct LinkParameter {
    std::string name;
    std::vector<std::string> values; // each already a LinkIdentifierValue
};

// The link's own parameters, then "&name=value,value..." per parameter, without a leading '&'.
std::string SelectionLinkParameters(
    std::string_view ownParameters, const std::vector<LinkParameter>& parameters);
