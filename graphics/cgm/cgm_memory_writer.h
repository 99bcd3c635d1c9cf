// A CGM writer into memory (tests, tools, and callers that store the bytes themselves).
#pragma once

#include "graphics/cgm/cgm_writer.h"

#include <vector>

class CCgmMemoryWriter : public CCgmWriter {
public:
    explicit CCgmMemoryWriter(int* result = nullptr)
        : CCgmWriter(result)
    {
    }

    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    // Writes fail from the given total on, as a full disk would.
    void FailAfter(size_t limit) { limit_ = limit; }

    int GetSinkError() const override { return error_; }
    bool WriteBytes(const uint8_t* data, size_t count) override;
    bool Tell(uint64_t* position) override;
    bool Seek(uint64_t position) override;

private:
    std::vector<uint8_t> bytes_;
    size_t position_ = 0;
    size_t limit_ = SIZE_MAX;
    int error_ = 0;
};
