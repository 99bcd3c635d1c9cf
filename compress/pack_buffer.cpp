/*
 * Retries a zero-filled allocation at half the size after each std::bad_alloc: 64 KiB, then 32
 * KiB, then 16 KiB.
 */
#include "compress/pack_buffer.h"

#include <new>

bool PackAllocateBuffer(std::vector<std::uint8_t>& buffer, std::size_t size, std::size_t smallest)
{
    // The second test ends the loop when smallest is 0.
    while (size >= smallest && size > 0) {
        try {
            buffer.assign(size, 0);
            return true;
        } catch (const std::bad_alloc&) {
            size /= 2;
        }
    }
    return false;
}
