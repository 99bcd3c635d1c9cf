// Byte source and sink over the engine's file slots, for the coder.
#pragma once

#include "compress/lzh_bit_reader.h"
#include "compress/lzh_bit_writer.h"
#include "compress/pack_file_slots.h"

struct PackState;

// Holds a reference and a slot number, not a file of its own: the state must outlive this object,
// and closing the slot stays with the caller.
class PackSlotSource : public LzhByteSource {
public:
    PackSlotSource(PackState& state, int slot)
        : state_(state)
        , slot_(slot)
    {
    }
    std::size_t Read(std::uint8_t* buffer, std::size_t length) override
    {
        // A short count goes to the coder as it is, with no separate error.
        return PackReadFile(state_, slot_, buffer, length);
    }

private:
    PackState& state_;
    int slot_;
};

class PackSlotSink : public LzhByteSink {
public:
    PackSlotSink(PackState& state, int slot)
        : state_(state)
        , slot_(slot)
    {
    }
    bool Write(const std::uint8_t* buffer, std::size_t length) override
    {
        // A partial write counts as failure, so the coder sees one bool.
        return PackWriteFile(state_, slot_, buffer, length) == length;
    }

private:
    PackState& state_;
    int slot_;
};
