/*
 * Builds a 256-entry table once for each state and runs bytes through a CRC register with it. The
 * table must be built before either update function is called, since both read through its
 * pointer. Starting the register and complementing the result are left to the caller.
 */
#include "compress/pack_crc.h"

#include <new>

#include "compress/pack_state.h"

bool PackBuildCrcTable(PackState& state)
{
    // An existing table is kept, even if crcPolynomial has changed since.
    if (state.crcTable)
        return true;
    try {
        state.crcTable = std::make_unique<std::array<std::uint32_t, 256>>();
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t crc = i;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ state.crcPolynomial : crc >> 1;
        (*state.crcTable)[i] = crc;
    }
    return true;
}

void PackFreeCrcTable(PackState& state)
{
    state.crcTable.reset();
}

std::uint32_t PackCrcStep(const PackState& state, std::uint32_t crc, std::uint8_t byte)
{
    return (crc >> 8) ^ (*state.crcTable)[(crc ^ byte) & 0xFF];
}

std::uint32_t PackUpdateCrc(
    const PackState& state, std::uint32_t crc, const std::uint8_t* buffer, std::size_t length)
{
    const auto& table = *state.crcTable;
    // The register goes in and comes out uncomplemented, so data can be run in pieces; length 0
    // leaves it unchanged.
    for (std::size_t i = 0; i < length; ++i)
        crc = (crc >> 8) ^ table[(crc ^ buffer[i]) & 0xFF];
    return crc;
}
