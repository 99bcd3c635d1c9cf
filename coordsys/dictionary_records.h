// The three records of the dictionary files, laid out byte for byte as stored (little-endian
// numbers, zero-terminated texts that may fill their width). A record read from a file is
// copied into these as bytes; every text must be read through a bounded copy.
#pragma once

#include <cstddef>
#include <cstdint>

struct CoordinateSystemDefinition {
    char key[24];
    char datumKey[24];
    char ellipsoidKey[24];
    char projectionKey[24];
    char auxiliaryName[24];
    unsigned char reserved1[72];
    char unitName[16];
    unsigned char scramble;
    unsigned char reserved2[7];
    double parameters[24];
    double originLongitude;
    double originLatitude;
    double falseEasting;
    double falseNorthing;
    double scaleReduction;
    double unitScale;
    double mapScale;
    double combinedScale;
    double xZeroTolerance;
    double yZeroTolerance;
    unsigned char reserved3[88];
    char description[64];
    unsigned char reserved4[80];
};

struct EllipsoidDefinition {
    char key[24];
    unsigned char reserved1[6];
    unsigned char scramble;
    unsigned char reserved2;
    double a;
    double b;
    double f;
    double e;
    unsigned char reserved3[144];
};

struct DatumDefinition {
    char key[24];
    char ellipsoidKey[24];
    unsigned char reserved1[72];
    unsigned char scramble;
    unsigned char reserved2[7];
    double parameters[7]; // three translations, three further parameters, the seventh
    char description[144];
};

inline constexpr std::uint32_t kCoordinateSystemMagic = 0x800D000C;
inline constexpr std::uint32_t kEllipsoidMagic = 0x800D000D;
inline constexpr std::uint32_t kDatumMagic = 0x800D000B;

// Field layouts for the byte-order conversion: runs of an optional count and a type letter
// (d 8 bytes, f or l 4 bytes, s 2 bytes, anything else one byte).
inline constexpr const char* kCoordinateSystemLayout = "192c16c1c7c24d10d88c64c80c";
inline constexpr const char* kEllipsoidLayout = "24c6c1c1c4d144c";
inline constexpr const char* kDatumLayout = "48c72c1c7c7d144c";

static_assert(sizeof(CoordinateSystemDefinition) == 720);
static_assert(offsetof(CoordinateSystemDefinition, unitName) == 192);
static_assert(offsetof(CoordinateSystemDefinition, scramble) == 208);
static_assert(offsetof(CoordinateSystemDefinition, parameters) == 216);
static_assert(offsetof(CoordinateSystemDefinition, originLongitude) == 408);
static_assert(offsetof(CoordinateSystemDefinition, combinedScale) == 464);
static_assert(offsetof(CoordinateSystemDefinition, yZeroTolerance) == 480);
static_assert(offsetof(CoordinateSystemDefinition, description) == 576);
static_assert(sizeof(EllipsoidDefinition) == 208);
static_assert(offsetof(EllipsoidDefinition, scramble) == 30);
static_assert(offsetof(EllipsoidDefinition, a) == 32);
static_assert(offsetof(EllipsoidDefinition, e) == 56);
static_assert(sizeof(DatumDefinition) == 328);
static_assert(offsetof(DatumDefinition, scramble) == 120);
static_assert(offsetof(DatumDefinition, parameters) == 128);
static_assert(offsetof(DatumDefinition, description) == 184);
