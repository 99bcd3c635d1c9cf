/*
 * Expands one entry's stream in window-sized chunks. DecodeChunk draws symbols from the current
 * block, reading a new block header with its three code tables whenever the last block is used up;
 * a symbol below 256 is a literal byte, any other starts a match whose position follows it.
 * Matches copy from the same buffer that receives the output, so the caller has to pass that
 * buffer back unchanged for the next chunk. A decoding failure sticks until Start is called for
 * another entry. The free functions at the end drive the decoder held in the state.
 */
#include "compress/lzh_decoder.h"

#include <algorithm>
#include <array>

#include <new>

#include "compress/pack_state.h"
#include "compress/pack_status.h"

LzhDecoder::LzhDecoder() = default;

void LzhDecoder::Start(LzhByteSource& source, std::uint64_t streamBytes)
{
    reader_.Start(source, streamBytes);
    blockLeft_ = 0;
    copyLeft_ = 0;
    copyFrom_ = 0;
    produced_ = 0;
    failed_ = false;
}

bool LzhDecoder::ReadPtLengths(int symbolCount, int countBits, int specialIndex, LzhDecodeTable& table)
{
    std::uint32_t listed = 0;
    if (!reader_.Read(countBits, listed))
        return false;
    // An empty list means the code has one symbol, named by the next field, and using it costs no
    // bits.
    if (listed == 0) {
        std::uint32_t symbol = 0;
        return reader_.Read(countBits, symbol) && table.BuildSingle(static_cast<int>(symbol));
    }
    if (listed > static_cast<std::uint32_t>(symbolCount))
        return false;
    std::array<std::uint8_t, kLzhNPT> lengths {};
    std::uint32_t i = 0;
    while (i < listed) {
        std::uint32_t length = 0;
        if (!reader_.Read(3, length))
            return false;
        // The bits 111 then 110 give 7 + 1 + 1 = 9, while 111 then 0 is plain 7.
        if (length == 7) {
            // Longer lengths continue in unary: each further one bit adds 1.
            std::uint32_t bit = 1;
            while (true) {
                if (!reader_.Read(1, bit))
                    return false;
                if (bit == 0)
                    break;
                if (++length > kLzhMaxCodeLength)
                    return false;
            }
        }
        lengths[i++] = static_cast<std::uint8_t>(length);
        // A specialIndex of -1 turns into the largest unsigned value, which i never reaches, so
        // such a list has no skip field.
        if (i == static_cast<std::uint32_t>(specialIndex)) {
            std::uint32_t zeros = 0;
            if (!reader_.Read(2, zeros))
                return false;
            i += zeros; // those lengths stay 0; at most index 5, inside every list
        }
    }
    return table.Build(std::span<const std::uint8_t>(lengths.data(), symbolCount));
}

bool LzhDecoder::ReadCharLengths()
{
    std::uint32_t listed = 0;
    if (!reader_.Read(kLzhCBit, listed))
        return false;
    if (listed == 0) {
        std::uint32_t symbol = 0;
        return reader_.Read(kLzhCBit, symbol) && charTable_.BuildSingle(static_cast<int>(symbol));
    }
    if (listed > static_cast<std::uint32_t>(kLzhNC))
        return false;
    std::array<std::uint8_t, kLzhNC> lengths {};
    std::uint32_t i = 0;
    while (i < listed) {
        int t = 0;
        if (!lengthTable_.Decode(reader_, t))
            return false;
        if (t > 2) {
            lengths[i++] = static_cast<std::uint8_t>(t - 2);
            continue;
        }
        // Symbol 0 stands for one unused character, 1 for a run of 3 to 18 and 2 for a run of 20
        // or more: symbol 1 followed by 0101 skips 5 + 3 = 8. Symbols above 2 are lengths plus 2,
        // so 5 means length 3.
        std::uint32_t run = 1;
        if (t == 1) {
            if (!reader_.Read(4, run))
                return false;
            run += 3;
        } else if (t == 2) {
            if (!reader_.Read(kLzhCBit, run))
                return false;
            run += 20;
        }
        if (run > listed - i)
            return false; // a zero run past the end of the list
        i += run;
    }
    return charTable_.Build(lengths);
}

bool LzhDecoder::ReadBlockHeader()
{
    std::uint32_t symbols = 0;
    if (!reader_.Read(16, symbols) || symbols == 0)
        return false;
    // The order is that of the stream, and the character lengths are themselves coded with
    // lengthTable_, which must be built first.
    if (!ReadPtLengths(kLzhNT, kLzhTBit, kLzhSpecialIndex, lengthTable_) || !ReadCharLengths()
        || !ReadPtLengths(kLzhNP, kLzhPBit, -1, positionTable_))
        return false;
    blockLeft_ = symbols;
    return true;
}

bool LzhDecoder::DecodeChar(int& symbol)
{
    if (blockLeft_ == 0 && !ReadBlockHeader())
        return false;
    // A match counts as one symbol; its position is not counted.
    --blockLeft_;
    return charTable_.Decode(reader_, symbol);
}

bool LzhDecoder::DecodePosition(std::uint32_t& position)
{
    int symbol = 0;
    if (!positionTable_.Decode(reader_, symbol))
        return false;
    // These two carry no extra bits, and Read needs at least one.
    if (symbol <= 1) {
        position = static_cast<std::uint32_t>(symbol);
        return true;
    }
    std::uint32_t low = 0;
    if (!reader_.Read(symbol - 1, low))
        return false;
    // Symbol 5 brings 4 low bits and covers 16 to 31: low bits 0011 give 16 + 3 = 19.
    position = (1u << (symbol - 1)) + low;
    return true;
}

void LzhDecoder::CopyMatch(std::uint8_t* window, std::size_t& out, std::size_t count)
{
    constexpr std::uint32_t kMask = kLzhWindowSize - 1;
    std::size_t n = std::min<std::size_t>(copyLeft_, count - out);
    copyLeft_ -= static_cast<std::uint32_t>(n);
    // Without a wrap at the window's end the source can be read straight through; otherwise the
    // index is masked after each byte.
    if (copyFrom_ + n <= kLzhWindowSize) {
        // Byte by byte, front to back: a copy may repeat the bytes it is producing.
        const std::uint8_t* from = window + copyFrom_;
        std::uint8_t* to = window + out;
        for (std::size_t k = 0; k < n; ++k)
            to[k] = from[k];
        copyFrom_ = static_cast<std::uint32_t>(copyFrom_ + n) & kMask;
        out += n;
        return;
    }
    for (; n > 0; --n) {
        window[out++] = window[copyFrom_];
        copyFrom_ = (copyFrom_ + 1) & kMask;
    }
}

int LzhDecoder::DecodeChunk(std::uint8_t* window, std::size_t count)
{
    constexpr std::uint32_t kMask = kLzhWindowSize - 1;
    // A short chunk leaves produced_ off a window boundary, so a further call is refused until
    // Start.
    if (failed_ || count == 0 || count > kLzhWindowSize || (produced_ & kMask) != 0)
        return kPackCorruptData;
    std::size_t out = 0;
    while (out < count) {
        if (copyLeft_ > 0) {
            CopyMatch(window, out, count);
            continue;
        }
        int symbol = 0;
        if (!DecodeChar(symbol)) {
            failed_ = true;
            return kPackCorruptData;
        }
        if (symbol < 256) {
            window[out++] = static_cast<std::uint8_t>(symbol);
            continue;
        }
        std::uint32_t position = 0;
        // A match never reaches before the first byte of the data.
        if (!DecodePosition(position) || position >= produced_ + out) {
            failed_ = true;
            return kPackCorruptData;
        }
        // The length may exceed the room left in this chunk; the next call resumes the copy before
        // it decodes another symbol.
        copyLeft_ = static_cast<std::uint32_t>(symbol - kLzhLengthBias);
        // The subtraction may wrap, and the mask brings it back into the window: out 2 and
        // position 4 give -3, index 4093, a byte of the previous chunk.
        copyFrom_ = static_cast<std::uint32_t>(out - position - 1) & kMask;
    }
    produced_ += count;
    return kPackOk;
}

int LzhDecoder::Finish() const
{
    return failed_ || blockLeft_ != 0 ? kPackCorruptData : kPackOk;
}

int LzhDecodeStart(PackState& state)
{
    // The decoder is reused between entries, as Start resets it. This call must succeed before the
    // two below, which use the decoder unchecked.
    if (state.decoder)
        return kPackOk;
    try {
        state.decoder = std::make_unique<LzhDecoder>();
    } catch (const std::bad_alloc&) {
        return kPackNoMemory;
    }
    return kPackOk;
}

void LzhDecodeStartState(PackState& state, LzhByteSource& source, std::uint64_t streamBytes)
{
    state.decoder->Start(source, streamBytes);
}

int LzhDecodeBlock(PackState& state, PackEntry& entry, std::size_t count, std::uint8_t* buffer)
{
    // Sent before decoding, so the first block of an entry reports 0.
    PackNotify(state, entry, kPackEventExpandProgress, static_cast<std::int64_t>(state.decoder->Produced()));
    return state.decoder->DecodeChunk(buffer, count);
}
