/*
 * Codes input as LZ77 matches and literals under Huffman codes made for each block. Run fills the
 * window, asks the match finder about each position and passes OutputSymbol a literal or a match
 * one step late. OutputSymbol counts frequencies while it buffers; SendBlock turns the counts into
 * codes, writes the code lengths and replays the buffer through the bit writer. The code-length
 * code and the position code share ptLength_ and ptCode_, so the character lengths must be written
 * before the position code is built. A raised store flag ends the work early, and PackAddEntry
 * then stores the data plainly.
 */
#include "compress/lzh_encoder.h"

#include <cstring>
#include <new>

#include "compress/pack_slot_stream.h"
#include "compress/pack_state.h"

namespace {

constexpr std::size_t kSymbolBufferSize = 16 * 1024;
constexpr std::size_t kSmallestSymbolBuffer = 4 * 1024;
// Counted in passes of Run's main loop, not in bytes: a pass codes one literal or a match of 3 to
// 256 bytes.
constexpr int kProgressPasses = 2048;
constexpr std::uint64_t kLargestInput = 0xFFFFFFFFu;

// Gives the position symbol: 0 for 0, 1 for 1, 4 for 9, and 12 for 4095, the largest position.
int SignificantBits(std::uint32_t value)
{
    int bits = 0;
    while (value) {
        value >>= 1;
        ++bits;
    }
    return bits;
}

} // namespace

LzhEncoder::LzhEncoder(PackState& state, PackEntry& entry, LzhByteSource& source, LzhByteSink& sink)
    : state_(state)
    , entry_(entry)
    , source_(source)
    , writer_(state, sink)
{
    StartSymbolBuffer();
}

void LzhEncoder::StartSymbolBuffer()
{
    // Take what memory allows, down to a size still worth coding with.
    std::size_t size = kSymbolBufferSize;
    while (true) {
        try {
            symbols_.assign(size, 0);
            break;
        } catch (const std::bad_alloc&) {
            // Dividing first gives 14742 after 16384, then 13266. Below 4096 the exception leaves
            // the constructor, and LzhEncode turns it into kPackNoMemory.
            size = size / 10 * 9;
            if (size < kSmallestSymbolBuffer)
                throw;
        }
    }
    fill_ = 0;
    // An empty mask makes the first OutputSymbol call open a flag byte.
    flagMask_ = 0;
}

int LzhEncoder::ReadInput(std::uint8_t* at, int length)
{
    int total = 0;
    // A source may deliver less than asked, so only a count of 0 is taken as the end.
    while (total < length) {
        const std::size_t got = source_.Read(at + total, static_cast<std::size_t>(length - total));
        if (got == 0)
            break;
        total += static_cast<int>(got);
    }
    state_.bytesRead += static_cast<std::uint64_t>(total);
    // Returning 0 adds nothing to remainder_, and tooLarge_ ends Run's loop at its next test.
    if (state_.bytesRead > kLargestInput) {
        tooLarge_ = true;
        return 0;
    }
    return total;
}

// The finder compares bytes without knowing where the input ends, so a match can run past it; this
// cuts the length to what is left.
void LzhEncoder::CutMatchToRemainder()
{
    if (finder_.MatchLength() > remainder_)
        finder_.SetMatchLength(remainder_);
}

// Moves on by one byte. DeleteNode must come before InsertNode because both use the leaf numbered
// by the new position, which until then stands for the text 4096 bytes earlier.
void LzhEncoder::Advance()
{
    --remainder_;
    int position = finder_.Position() + 1;
    // At 8192 the upper half and its 256 bytes of look-ahead move down by 4096, and new input goes
    // in behind them. Leaf numbers repeat every 4096 positions, so the trie stays valid.
    if (position == 2 * kLzhWindowSize) {
        std::uint8_t* text = finder_.Text();
        std::memmove(text, text + kLzhWindowSize, kLzhWindowSize + kLzhMaxMatch);
        remainder_ += ReadInput(text + kLzhWindowSize + kLzhMaxMatch, kLzhWindowSize);
        position = kLzhWindowSize;
    }
    finder_.SetPosition(position);
    finder_.DeleteNode();
    finder_.InsertNode();
}

void LzhEncoder::OutputSymbol(int c, std::uint32_t position)
{
    if ((flagMask_ >>= 1) == 0) {
        flagMask_ = 0x80;
        // A group takes at most one flag byte and eight matches of 3 bytes, 25 in all, so it may
        // start only while that much room is left.
        if (fill_ >= symbols_.size() - 24) {
            SendBlock();
            if (state_.storeFlag)
                return;
            fill_ = 0;
        }
        flagIndex_ = fill_++;
        symbols_[flagIndex_] = 0;
    }
    // For a match the cast drops 256: length 3 is symbol 256 and is kept as byte 0. The flag bit
    // lets SendBlock add the 256 again.
    symbols_[fill_++] = static_cast<std::uint8_t>(c);
    ++charFrequency_[c];
    if (c >= 256) {
        symbols_[flagIndex_] |= static_cast<std::uint8_t>(flagMask_);
        symbols_[fill_++] = static_cast<std::uint8_t>(position >> 8);
        symbols_[fill_++] = static_cast<std::uint8_t>(position);
        ++positionFrequency_[SignificantBits(position)];
    }
}

// Must split zero runs exactly as WriteCharLengths and WriteZeroRun do, or a symbol could be
// written that was not counted here and has no code.
void LzhEncoder::CountLengthFrequencies()
{
    lengthFrequency_.fill(0);
    int n = kLzhNC;
    while (n > 0 && charLength_[n - 1] == 0)
        --n;
    int i = 0;
    while (i < n) {
        const int length = charLength_[i++];
        if (length != 0) {
            // Symbols 0 to 2 stand for zero runs, so a length of 5 counts as symbol 7.
            ++lengthFrequency_[length + 2];
            continue;
        }
        int run = 1;
        while (i < n && charLength_[i] == 0) {
            ++i;
            ++run;
        }
        if (run <= 2) {
            lengthFrequency_[0] += static_cast<std::uint32_t>(run);
        } else if (run <= 18) {
            ++lengthFrequency_[1];
        } else if (run == 19) {
            ++lengthFrequency_[0];
            ++lengthFrequency_[1];
        } else {
            ++lengthFrequency_[2];
        }
    }
}

void LzhEncoder::WritePtLengths(int n, int countBits, int specialIndex)
{
    while (n > 0 && ptLength_[n - 1] == 0)
        --n;
    writer_.Put(countBits, static_cast<std::uint32_t>(n));
    int i = 0;
    while (i < n) {
        const int length = ptLength_[i++];
        // Up to 6 a length takes three bits; 7 goes out as 1110 and 8 as 11110.
        if (length <= 6)
            writer_.Put(3, static_cast<std::uint32_t>(length));
        else
            writer_.Put(length - 3, (1u << (length - 3)) - 2); // length - 4 ones and a zero
        // After the first three lengths, the number of zeros that follow (0 to 3) goes out in 2
        // bits and those entries are skipped. The position code passes -1, which i never equals.
        if (i == specialIndex) {
            while (i < 6 && ptLength_[i] == 0)
                ++i;
            writer_.Put(2, static_cast<std::uint32_t>(i - 3) & 3);
        }
    }
}

void LzhEncoder::WriteZeroRun(int run)
{
    if (run <= 2) {
        for (int k = 0; k < run; ++k)
            writer_.Put(ptLength_[0], ptCode_[0]);
    } else if (run <= 18) {
        writer_.Put(ptLength_[1], ptCode_[1]);
        writer_.Put(4, static_cast<std::uint32_t>(run - 3));
    } else if (run == 19) {
        // 19 lies between the reach of the 4-bit form (3 to 18) and the start of the 9-bit form
        // (20), so it goes out as one zero and a run of 18, coded as 15.
        writer_.Put(ptLength_[0], ptCode_[0]);
        writer_.Put(ptLength_[1], ptCode_[1]);
        writer_.Put(4, 15);
    } else {
        writer_.Put(ptLength_[2], ptCode_[2]);
        writer_.Put(kLzhCBit, static_cast<std::uint32_t>(run - 20));
    }
}

void LzhEncoder::WriteCharLengths()
{
    int n = kLzhNC;
    while (n > 0 && charLength_[n - 1] == 0)
        --n;
    writer_.Put(kLzhCBit, static_cast<std::uint32_t>(n));
    int i = 0;
    while (i < n) {
        const int length = charLength_[i++];
        if (length != 0) {
            writer_.Put(ptLength_[length + 2], ptCode_[length + 2]);
            continue;
        }
        int run = 1;
        while (i < n && charLength_[i] == 0) {
            ++i;
            ++run;
        }
        WriteZeroRun(run);
    }
}

void LzhEncoder::EncodePosition(std::uint32_t position)
{
    const int c = SignificantBits(position);
    writer_.Put(ptLength_[c], ptCode_[c]);
    // The symbol already implies the top 1 bit, so only the lower c - 1 bits follow: position 9
    // (1001) sends symbol 4 and then 001.
    if (c > 1)
        writer_.Put(c - 1, position & (0xFFFFu >> (17 - c)));
}

void LzhEncoder::SendBlock()
{
    int root = builder_.MakeTree(kLzhNC, charFrequency_.data(), charLength_.data(), charCode_.data());
    // The root's frequency is the number of symbols in the block. A 16 KiB buffer holds fewer than
    // 16384 symbols, so the count fits its 16 bits.
    const std::uint32_t size = charFrequency_[root];
    writer_.Put(16, size);
    if (root >= kLzhNC) {
        CountLengthFrequencies();
        root = builder_.MakeTree(kLzhNT, lengthFrequency_.data(), ptLength_.data(), ptCode_.data());
        if (root >= kLzhNT) {
            WritePtLengths(kLzhNT, kLzhTBit, kLzhSpecialIndex);
        } else {
            writer_.Put(kLzhTBit, 0);
            writer_.Put(kLzhTBit, static_cast<std::uint32_t>(root));
        }
        WriteCharLengths();
    } else {
        // With one distinct symbol there are no code lengths to send: zero counts go out, then the
        // symbol itself.
        writer_.Put(kLzhTBit, 0);
        writer_.Put(kLzhTBit, 0);
        writer_.Put(kLzhCBit, 0);
        writer_.Put(kLzhCBit, static_cast<std::uint32_t>(root));
    }
    root = builder_.MakeTree(kLzhNP, positionFrequency_.data(), ptLength_.data(), ptCode_.data());
    if (root >= kLzhNP) {
        WritePtLengths(kLzhNP, kLzhPBit, -1);
    } else {
        writer_.Put(kLzhPBit, 0);
        writer_.Put(kLzhPBit, static_cast<std::uint32_t>(root));
    }
    std::size_t at = 0;
    unsigned flags = 0;
    for (std::uint32_t i = 0; i < size; ++i) {
        if (i % 8 == 0)
            flags = symbols_[at++];
        else
            flags <<= 1;
        if (flags & 0x80) {
            EncodeChar(symbols_[at++] + 256);
            std::uint32_t position = static_cast<std::uint32_t>(symbols_[at++]) << 8;
            position += symbols_[at++];
            EncodePosition(position);
        } else {
            EncodeChar(symbols_[at++]);
        }
        if (state_.storeFlag)
            return;
    }
    std::fill_n(charFrequency_.begin(), kLzhNC, 0u);
    std::fill_n(positionFrequency_.begin(), kLzhNP, 0u);
}

int LzhEncoder::Run()
{
    state_.bytesRead = 0;
    state_.bytesWritten = 0;
    state_.crc = 0xFFFFFFFFu;
    finder_.InitTree();
    std::uint8_t* text = finder_.Text();
    remainder_ = ReadInput(text + kLzhWindowSize, kLzhWindowSize + kLzhMaxMatch);
    // Length 0 makes the first InsertNode start at a root instead of continuing from an earlier
    // match.
    finder_.SetMatchLength(0);
    finder_.SetPosition(kLzhWindowSize);
    finder_.InsertNode();
    CutMatchToRemainder();
    long passes = 0;
    while (entry_.cancelCode != kPackCancelCode && remainder_ > 0 && !state_.storeFlag && !tooLarge_) {
        if (++passes % kProgressPasses == 0)
            PackNotify(state_, entry_, kPackEventAddProgress, static_cast<std::int64_t>(state_.bytesRead));
        const int lastLength = finder_.MatchLength();
        const int lastPosition = finder_.MatchPosition();
        Advance();
        CutMatchToRemainder();
        // The match found one step back is too short or is beaten by the one found here, so its
        // first byte goes out as a literal and the new match waits for the next pass.
        if (finder_.MatchLength() > lastLength || lastLength < kLzhMinMatch) {
            OutputSymbol(text[finder_.Position() - 1], 0);
        } else {
            // Advance has already moved on by one, so this is the distance minus 1: a match at
            // 4990 for position 5000 gives 5001 - 4990 - 2 = 9. The mask keeps the result right
            // when the window has just slid down.
            OutputSymbol(lastLength + kLzhLengthBias,
                static_cast<std::uint32_t>(finder_.Position() - lastPosition - 2) & (kLzhWindowSize - 1));
            // One Advance was made above, so a match of length n needs n - 1 more. The skipped
            // positions still have to enter the trie for later matches.
            for (int k = lastLength - 1; k > 0; --k)
                Advance();
            CutMatchToRemainder();
        }
    }
    if (!state_.storeFlag && !tooLarge_) {
        SendBlock();
        writer_.Put(7, 0); // completes the last byte
    }
    writer_.Flush();
    entry_.compressedSize = static_cast<std::uint32_t>(state_.bytesWritten);
    entry_.crc = ~state_.crc;
    // With the store flag up the input may have been read only in part, so bytesRead would not be
    // the original size.
    if (!state_.storeFlag)
        entry_.originalSize = static_cast<std::uint32_t>(state_.bytesRead);
    if (tooLarge_)
        return kPackTooLarge;
    if (writer_.WriteFailed())
        return kPackShortWrite;
    return entry_.cancelCode == kPackCancelCode ? kPackCancelled : kPackOk;
}

int LzhEncode(PackState& state, PackEntry& entry, LzhByteSource& source, LzhByteSink& sink)
{
    std::unique_ptr<LzhEncoder> encoder;
    try {
        encoder = std::make_unique<LzhEncoder>(state, entry, source, sink);
    } catch (const std::bad_alloc&) {
        return kPackNoMemory;
    }
    return encoder->Run();
}

int LzhEncodeFile(PackState& state, PackEntry& entry)
{
    PackSlotSource source(state, entry.sourceSlot);
    PackSlotSink sink(state, entry.targetSlot);
    return LzhEncode(state, entry, source, sink);
}
