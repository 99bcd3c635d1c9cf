// Inputs and helpers shared by the compression tests: corpora, hand-built LZH streams and
// the LHA level-0 wrapping through which lhasa checks our streams.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace compresstest {

using Bytes = std::vector<std::uint8_t>;

Bytes MakeText(std::size_t size);
Bytes MakeRandom(std::size_t size, unsigned seed);
Bytes MakeRuns(std::size_t size);
// The first size bytes of this test program.
Bytes MakeBinary(std::size_t size);
// The compound file fixture (a map file's inner form).
Bytes CompoundFile();

// Collects bits most significant first, as the coder writes them.
class StreamBuilder {
public:
    StreamBuilder& Put(int bits, std::uint32_t value);
    // Ends the stream as the encoder does: 7 zero bits.
    Bytes Finish();

private:
    Bytes bytes_;
    std::uint32_t pending_ = 0;
    int pendingBits_ = 0;
};

// An LHA level-0 archive of one member holding stream, coded with method ("-lh4-" or "-lh0-").
Bytes WrapLevel0(const Bytes& original, const Bytes& stream, const std::string& method);
// Decodes an archive with lhasa's `lha pq`; false when lha fails.
bool LhasaExtract(const Bytes& archive, const std::filesystem::path& scratch, Bytes& out);

// A compressed file (the program's 14-byte header and a stream).
Bytes CompressedFileBytes(std::uint32_t originalSize, const Bytes& stream, std::uint16_t method);
std::uint32_t Crc32(const Bytes& data);

} // namespace compresstest
