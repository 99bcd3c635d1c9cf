// Work buffers of the engine's copy loops: the size asked for, halved while memory is short.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Fills buffer with size bytes, or fewer (halving, down to smallest); false when none works.
bool PackAllocateBuffer(std::vector<std::uint8_t>& buffer, std::size_t size, std::size_t smallest = 256);
