// The 8 x 8 masks of the hatch brushes: one byte per row, top row first, the leftmost pixel
// in the high bit.
#pragma once

#include "platform/draw/draw_objects.h"

#include <array>
#include <cstdint>

using HatchMask = std::array<std::uint8_t, 8>;

const HatchMask& HatchMaskOf(HatchStyle style);

// True when the hatch line passes through pixel (x, y) of a brush anchored at the origin.
bool HatchCovers(HatchStyle style, int x, int y);
