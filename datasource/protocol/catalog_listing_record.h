// One column of a table as a data server describes it: in a column listing of the catalogue
// and as a column of a query result set (whose type name is empty).
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct CCatalogListingRecord {
    std::string name;
    std::int32_t type = 0; // SqlTypeCode
    std::string typeName;
    // Sent by the server with the column; kept and copied, never interpreted.
    std::array<std::int32_t, 3> attributes {};

    bool operator==(const CCatalogListingRecord&) const = default;
};
