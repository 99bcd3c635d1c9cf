// A CGM writer whose bytes go into a compound-file stream: layer pictures and symbol pictures
// are written straight into the map file. After one failed write or seek it writes nothing more.
#pragma once

#include "graphics/cgm/cgm_writer.h"

#include <memory>

class CompoundStream;

class CStreamCgmWriter : public CCgmWriter {
public:
    // The sink error after a failed write or seek.
    static constexpr int kSinkFailed = -3;

    // result is the base's construction result; the writer keeps the stream for its life.
    CStreamCgmWriter(std::unique_ptr<CompoundStream> stream, int* result);
    ~CStreamCgmWriter() override;

    // Ends the stream; false when any write failed. The destructor closes an open stream too.
    bool CloseStream();

    int GetSinkError() const override { return sinkError_; }
    bool WriteBytes(const uint8_t* data, size_t count) override;
    bool Tell(uint64_t* position) override;
    bool Seek(uint64_t position) override;

private:
    std::unique_ptr<CompoundStream> stream_;
    int sinkError_ = 0;
};
