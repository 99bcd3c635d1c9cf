// The compression engine's state (PackState), the record of one file's data (PackEntry) and
// the progress callback (PackCallback). Callers keep one state for one operation: PackInit,
// PackBegin, file slots and entries, PackEnd.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "compress/pack_status.h"

class LzhDecoder;

// Describes one file's data. The caller fills it for extraction; adding fills it.
struct PackEntry {
    std::int32_t sourceSlot = 0;
    std::int32_t targetSlot = 0;
    std::int32_t versionMade = 0;
    std::int32_t versionNeeded = 0;
    std::int32_t nameLength = 0;
    std::uint32_t time = 0; // modification time of the source, seconds since 1970
    std::uint16_t mode = 0; // file-type and permission bits of the source
    std::int32_t firstId = 0;
    std::int32_t secondId = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t originalSize = 0;
    std::uint32_t crc = 0; // CRC-32 of the data as stored
    std::int32_t method = 0;
    std::int32_t host = 0;
    std::int32_t flags = 0;
    std::int32_t reservedValue = 0;
    std::int32_t extraLength = 0;
    std::uint8_t volume = 0;
    std::array<std::uint8_t, 2> checkBytes {};
    std::array<std::uint8_t, 2> reservedBytes {};
    std::uint16_t cancelCode = 0; // a callback sets kPackCancelCode to cancel
    std::array<char, 255> name {};
};

constexpr int kPackMethodStored = 1;
constexpr int kPackMethodLzh = 2;

constexpr int kPackFlagText = 1;
constexpr int kPackFlagEnciphered = 4;
constexpr int kPackFlagContinued = 8;

constexpr int kPackHostKeepsCase = 3;
constexpr int kPackMaxNameLength = 254;

// Called with the entry concerned, the event and its value (see pack_status.h).
using PackCallback = std::function<void(PackEntry& entry, int event, std::int64_t value)>;

struct FileCloser {
    void operator()(std::FILE* file) const
    {
        if (file)
            std::fclose(file);
    }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

constexpr int kPackSlotOpen = 1;
constexpr int kPackSlotReserved = 2; // kept while a volume is changed

// One open file of the engine.
struct PackFileSlot {
    FileHandle stream;
    std::string name;
    int flags = 0;
};

constexpr int kPackSlotCount = 20;

struct PackState {
    PackState();
    ~PackState();
    PackState(const PackState&) = delete;
    PackState& operator=(const PackState&) = delete;

    std::uint16_t normaliseNames = 1; // names read from entry headers are normalised
    std::uint16_t upperCaseNames = 1; // ... and upper-cased
    std::uint16_t storeFlag = 0; // coding does not pay: the file is stored
    PackCallback callback; // option 100
    void* secondCallback = nullptr; // option 101, kept but never called
    std::uint32_t crc = 0; // CRC-32 register of the current entry
    std::uint64_t bytesRead = 0; // input consumed by the current add
    std::uint64_t bytesWritten = 0; // coded bytes written by the current add
    std::int32_t sourceSlot = -1;
    std::int32_t targetSlot = -1;
    std::int32_t volume = 0; // number of the volume now in the drive
    std::unique_ptr<std::array<std::uint32_t, 256>> crcTable;
    std::uint32_t crcPolynomial = 0xEDB88320u;
    std::unique_ptr<LzhDecoder> decoder; // made at the first LZH extraction
    std::array<PackFileSlot, kPackSlotCount> slots;
    int writeError = 0; // the system's error number of the first write to a slot that failed
};

// Clears the state: no slots, no callbacks, counters 0, name normalising and upper-casing on.
void PackInit(PackState& state);
void PackDestroy(PackState& state);
// Builds the CRC table; 0, or kPackNoMemory when it cannot be allocated.
int PackBegin(PackState& state);
// Frees the CRC table and the decoder.
int PackEnd(PackState& state);

constexpr int kPackOptionCallback = 100;
constexpr int kPackOptionSecondCallback = 101;
// Option 100 sets the progress callback (an empty one removes it); 101 stores the second
// pointer. Other ids give kPackBadArgument and change nothing.
int PackSetOption(PackState& state, int id, PackCallback callback);
int PackSetOption(PackState& state, int id, void* pointer);
int PackSetOption(PackState& state, int id, std::nullptr_t);

// Passes an event to the callback, if one is set.
void PackNotify(PackState& state, PackEntry& entry, int event, std::int64_t value = 0);
