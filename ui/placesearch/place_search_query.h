// What the user asked the place search last: the named page's search text, the standard page's
// four texts, the search extent (value and minimum in the unit of the unit text, base value in
// the map's base unit) and the service. A plain record, copied as a whole.
#pragma once

#include <array>
#include <string>

struct CPlaceSearchQuery {
    std::string searchText;
    // Place, country, region and the free address line of the standard service.
    std::array<std::string, 4> queryTexts;
    double value = 0;
    std::string unitText;
    double minimum = 0;
    double baseValue = 0;
    std::string serviceName;
    int first = 0;
    int second = 0;

    bool operator==(const CPlaceSearchQuery&) const = default;
};
