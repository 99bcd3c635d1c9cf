// The locations and bodies of link requests: a link with the coordinates of a point, and a link
// with the identifiers of selected objects. Parameter values go percent-encoded; the location
// gets one '?' before its query, whatever the address holds already.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class CLinkDefinition;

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

// Requests of this method carry their parameters in the address (compared ignoring case).
bool IsMethodWithoutBody(std::string_view method);

// Key columns of these types (the numeric SQL types) send their identifiers unquoted.
bool IsNumericKeyType(int sqlTypeCode);

// One selected object: its layer's name, its identifier and whether the layer's key is numeric.
struct SelectedLinkObject {
    std::string layerName;
    std::string identifier;
    bool numericKey = false;
};

// The link's parameters for the objects: its own parameters, then per layer that has a pair
// (in the order the layers first occur) the pair's parameter with the identifiers of the
// layer's objects separated by ','; objects of layers without a pair send nothing.
std::string SelectionLinkParametersFor(
    const CLinkDefinition& link, const std::vector<SelectedLinkObject>& objects);
