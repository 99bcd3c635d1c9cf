/*
 * Sets up and winds down the engine's state and hands events to the caller's callback. PackInit
 * puts the fields at their defaults, PackBegin adds the CRC table, and PackEnd frees that table
 * and the decoder but leaves slots and callbacks alone.
 */
#include "compress/pack_state.h"

#include "compress/lzh_decoder.h"
#include "compress/pack_crc.h"

// Defined here because the header only declares LzhDecoder, and unique_ptr needs the full type to
// delete it.
PackState::PackState() = default;
PackState::~PackState() = default;

void PackInit(PackState& state)
{
    state.normaliseNames = 1;
    state.upperCaseNames = 1;
    state.storeFlag = 0;
    state.callback = nullptr;
    state.secondCallback = nullptr;
    state.crc = 0;
    state.bytesRead = 0;
    state.bytesWritten = 0;
    state.sourceSlot = -1;
    state.targetSlot = -1;
    state.volume = 0;
    state.writeError = 0;
    state.crcTable.reset();
    state.crcPolynomial = 0xEDB88320u;
    state.decoder.reset();
    // Assigning an empty slot closes a stream still held there.
    for (PackFileSlot& slot : state.slots)
        slot = PackFileSlot {};
}

void PackDestroy(PackState&)
{
}

int PackBegin(PackState& state)
{
    if (!PackBuildCrcTable(state))
        return kPackNoMemory;
    state.volume = 0;
    return kPackOk;
}

int PackEnd(PackState& state)
{
    PackFreeCrcTable(state);
    state.decoder.reset();
    return kPackOk;
}

int PackSetOption(PackState& state, int id, PackCallback callback)
{
    if (id != kPackOptionCallback)
        return kPackBadArgument;
    state.callback = std::move(callback);
    return kPackOk;
}

int PackSetOption(PackState& state, int id, void* pointer)
{
    if (id != kPackOptionSecondCallback)
        return kPackBadArgument;
    state.secondCallback = pointer;
    return kPackOk;
}

// A plain nullptr would fit both other overloads, so the id picks one; unknown ids reach the
// pointer overload, which rejects them.
int PackSetOption(PackState& state, int id, std::nullptr_t)
{
    if (id == kPackOptionCallback)
        return PackSetOption(state, id, PackCallback {});
    return PackSetOption(state, id, static_cast<void*>(nullptr));
}

void PackNotify(PackState& state, PackEntry& entry, int event, std::int64_t value)
{
    if (state.callback)
        state.callback(entry, event, value);
}
