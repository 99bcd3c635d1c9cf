// Comparison of UTF-8 texts without regard to letter case (layer names, link pairs).
#pragma once

#include <string_view>

bool TextEqualsIgnoringCase(std::string_view a, std::string_view b);
