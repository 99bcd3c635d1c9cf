// Builds binary result sets byte by byte, for replies no server would send.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace resultset {

// Appends fields to one growing byte vector, high byte first, with wider integers and reals broken
// down through U32 to U16. Writers return the object, so a reply is written as one chain. Nothing
// checks the order of the calls, or that the counts given to Header match what follows, so a test
// can build a broken reply.
class Bytes {
public:
    // Keeps the low 16 bits: 0x12345 goes out as 23 45, and a count of -1 as FF FF.
    Bytes& U16(std::uint32_t v)
    {
        bytes.push_back(static_cast<unsigned char>(v >> 8));
        bytes.push_back(static_cast<unsigned char>(v));
        return *this;
    }
    Bytes& U32(std::uint32_t v) { return U16(v >> 16).U16(v & 0xFFFF); }
    Bytes& U64(std::uint64_t v)
    {
        return U32(static_cast<std::uint32_t>(v >> 32)).U32(static_cast<std::uint32_t>(v));
    }
    Bytes& Real64(double v) { return U64(std::bit_cast<std::uint64_t>(v)); }
    Bytes& Real32(float v) { return U32(std::bit_cast<std::uint32_t>(v)); }
    // Below 127 the length is one byte; otherwise the byte 127 announces a 16-bit length, so 300
    // characters start with 7F 01 2C.
    Bytes& String(const std::string& s)
    {
        if (s.size() < 127) {
            bytes.push_back(static_cast<unsigned char>(s.size()));
        } else {
            bytes.push_back(127);
            U16(static_cast<std::uint32_t>(s.size()));
        }
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& Header(int rows, int columns) { return U16(1).U16(0).U16(rows).U16(columns); }
    Bytes& Column(const std::string& name, int type)
    {
        return String(name).U16(static_cast<std::uint16_t>(type)).U32(1).U32(2).U32(3);
    }
    Bytes& Null() { return U16(1); }
    Bytes& Present() { return U16(0); }

    std::vector<unsigned char> bytes;
};

} // namespace resultset
