// A CGM reader whose bytes come from a compound-file stream: layer pictures and symbol pictures
// are read straight from the map file.
#pragma once

#include "graphics/cgm/cgm_reader.h"

#include <memory>

class CompoundStream;

class CStreamCgmReader : public CCgmReader {
public:
    // result is 0 or -9; the reader keeps the stream for its life.
    CStreamCgmReader(std::unique_ptr<CompoundStream> stream, int* result);
    ~CStreamCgmReader() override;

protected:
    // A failing read or seek gives -2; a short read ends the source.
    int ReadBlock(uint8_t* buffer, size_t wanted, size_t* got) override;
    int SeekSource(uint64_t offset) override;
    // 0 when the stream cannot tell.
    uint64_t GetSourceSize() override;

private:
    std::unique_ptr<CompoundStream> stream_;
};
