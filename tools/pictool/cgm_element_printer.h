// Text of a CGM element's parameters, decoded by the element's layout under a reader state.
#pragma once

#include "graphics/cgm/cgm_reader.h"

#include <cstdint>
#include <span>
#include <string>

struct CgmPrintOptions {
    bool full = false; // every item of a repeated list
    size_t shownItems = 8; // otherwise the first so many
};

// The parameters as text, each preceded by a space; " <short>" when they end too early.
std::string FormatCgmParameters(int elementClass, int id, std::span<const uint8_t> parameters,
    const CgmReaderState& state, const CgmPrintOptions& options);
