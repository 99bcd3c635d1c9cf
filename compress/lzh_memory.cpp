/*
 * Runs the LZH encoder and decoder on memory by wrapping a span as a byte source and a vector as a
 * byte sink. Encoding sets up a private PackState for the one call and ends it afterwards.
 * Decoding goes through a 4096-byte window, chunk by chunk, and appends each chunk to the result.
 */
#include "compress/lzh_memory.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "compress/lzh_decoder.h"
#include "compress/lzh_encoder.h"
#include "compress/pack_state.h"

namespace {

class SpanSource : public LzhByteSource {
public:
    explicit SpanSource(std::span<const std::uint8_t> bytes)
        : bytes_(bytes)
    {
    }
    std::size_t Read(std::uint8_t* buffer, std::size_t length) override
    {
        // next_ never passes the size, so the subtraction cannot wrap. At the end n is 0, which
        // the encoder takes as the end of input.
        const std::size_t n = std::min(length, bytes_.size() - next_);
        // An empty span may have a null data pointer, which memcpy must not be given.
        if (n > 0)
            std::memcpy(buffer, bytes_.data() + next_, n);
        next_ += n;
        return n;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t next_ = 0;
};

class VectorSink : public LzhByteSink {
public:
    explicit VectorSink(std::vector<std::uint8_t>& bytes)
        : bytes_(bytes)
    {
    }
    bool Write(const std::uint8_t* buffer, std::size_t length) override
    {
        bytes_.insert(bytes_.end(), buffer, buffer + length);
        return true;
    }

private:
    std::vector<std::uint8_t>& bytes_;
};

} // namespace

int LzhEncodeBuffer(
    std::span<const std::uint8_t> data, std::vector<std::uint8_t>& stream, bool& stored, std::uint32_t* crc)
{
    PackState state;
    PackInit(state);
    // On this early return stream, stored and crc are left as the caller passed them.
    if (PackBegin(state) != kPackOk)
        return kPackNoMemory;
    PackEntry entry;
    SpanSource source(data);
    stream.clear();
    VectorSink sink(stream);
    const int result = LzhEncode(state, entry, source, sink);
    stored = state.storeFlag != 0;
    // The encoder may have written part of a stream before it gave up, so that part is dropped.
    if (stored)
        stream.clear();
    if (crc)
        *crc = entry.crc;
    PackEnd(state);
    return result;
}

int LzhDecodeBuffer(
    std::span<const std::uint8_t> stream, std::uint64_t originalSize, std::vector<std::uint8_t>& data)
{
    data.clear();
    try {
        auto decoder = std::make_unique<LzhDecoder>();
        SpanSource source(stream);
        decoder->Start(source, stream.size());
        std::array<std::uint8_t, kLzhWindowSize> window {};
        // For 10000 bytes the chunks are 4096, 4096 and 1808. With originalSize 0 the loop is
        // skipped, but Finish still decides the result.
        for (std::uint64_t done = 0; done < originalSize;) {
            const std::size_t count
                = static_cast<std::size_t>(std::min<std::uint64_t>(window.size(), originalSize - done));
            if (decoder->DecodeChunk(window.data(), count) != kPackOk) {
                // Earlier chunks are dropped too, so a caller that gets an error never sees
                // partial data.
                data.clear();
                return kPackCorruptData;
            }
            data.insert(data.end(), window.begin(), window.begin() + static_cast<std::ptrdiff_t>(count));
            done += count;
        }
        if (decoder->Finish() != kPackOk) {
            data.clear();
            return kPackCorruptData;
        }
    } catch (const std::bad_alloc&) {
        data.clear();
        return kPackNoMemory;
    }
    return kPackOk;
}
