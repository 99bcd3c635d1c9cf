// A CGM reader over bytes in memory (tests, fuzzing, replies already loaded). The bytes are
// not copied: they must outlive the reader.
#pragma once

#include "graphics/cgm/cgm_reader.h"

#include <span>

class CCgmMemoryReader : public CCgmReader {
public:
    CCgmMemoryReader(std::span<const uint8_t> bytes, int* result);

protected:
    int ReadBlock(uint8_t* buffer, size_t wanted, size_t* got) override;
    int SeekSource(uint64_t offset) override;
    uint64_t GetSourceSize() override { return bytes_.size(); }

private:
    std::span<const uint8_t> bytes_;
    size_t position_ = 0;
};
