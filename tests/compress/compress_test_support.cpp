/*
 * Builds repeatable test inputs and turns LZH streams into files that either the program or an
 * outside decoder can read. The generators use fixed or given seeds, so repeated calls yield equal
 * bytes and a test can regenerate its data instead of keeping it. A stream, coded or hand-built
 * bit by bit, is wrapped as an LHA archive for the external tool or prefixed with the program's
 * own header.
 */
#include "tests/compress/compress_test_support.h"

#include <fstream>
#include <iterator>
#include <random>

#include "compress/compressed_file.h"
#include "compress/pack_crc.h"
#include "compress/pack_state.h"
#include "tests/compress/lha_level0.h"
#include "tests/main/test_support.h"

namespace compresstest {

Bytes MakeText(std::size_t size)
{
    static const char* const kWords[]
        = {"map", "layer", "the", "of", "road", "river", "scale", "north", "zoom", "legend", "station",
            "boundary", "county", "and", "projection", "feature", "label", "a", "to", "with"};
    std::mt19937 random(7);
    Bytes text;
    while (text.size() < size) {
        const std::string word = kWords[random() % std::size(kWords)];
        text.insert(text.end(), word.begin(), word.end());
        text.push_back(random() % 11 == 0 ? '\n' : ' ');
    }
    // The last word usually overshoots, so the cut gives the exact size and may end mid-word.
    text.resize(size);
    return text;
}

Bytes MakeRandom(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(random());
    return bytes;
}

Bytes MakeRuns(std::size_t size)
{
    Bytes bytes;
    std::mt19937 random(3);
    while (bytes.size() < size)
        bytes.insert(bytes.end(), 1 + random() % 700, static_cast<std::uint8_t>(random() % 4));
    bytes.resize(size);
    return bytes;
}

Bytes MakeBinary(std::size_t size)
{
    Bytes bytes = testsupport::ReadBytes("/proc/self/exe");
    if (bytes.size() > size)
        bytes.resize(size);
    return bytes;
}

Bytes CompoundFile()
{
    return testsupport::ReadBytes(std::filesystem::path(MAPDESK_FIXTURES) / "compress/map_inner.cfb");
}

StreamBuilder& StreamBuilder::Put(int bits, std::uint32_t value)
{
    // Only the low bits of value are written: Put(5, 4) appends 00100, and Put(16, 0x10000)
    // appends sixteen zeros.
    for (int i = bits - 1; i >= 0; --i) {
        pending_ = (pending_ << 1) | ((value >> i) & 1);
        if (++pendingBits_ == 8) {
            bytes_.push_back(static_cast<std::uint8_t>(pending_));
            pending_ = 0;
            pendingBits_ = 0;
        }
    }
    return *this;
}

Bytes StreamBuilder::Finish()
{
    // Seven zeros complete any partly filled byte; bits still pending afterwards are zeros and are
    // dropped. 52 bits plus 7 make 59, so 7 bytes come out.
    Put(7, 0);
    return bytes_;
}

Bytes WrapLevel0(const Bytes& original, const Bytes& stream, const std::string& method)
{
    return lha::WrapLevel0(original, stream, method);
}

bool LhasaExtract(const Bytes& archive, const std::filesystem::path& scratch, Bytes& out)
{
    const std::filesystem::path archivePath = scratch / "member.lzh";
    const std::filesystem::path outPath = scratch / "member.out";
    testsupport::WriteBytes(archivePath, archive);
    // The paths stand in single quotes for the shell, so scratch must not contain one. On failure
    // out keeps its old contents.
    const int status = testsupport::RunCommand(
        "lha pq '" + archivePath.string() + "' > '" + outPath.string() + "' 2>/dev/null");
    if (status != 0)
        return false;
    out = testsupport::ReadBytes(outPath);
    return true;
}

Bytes CompressedFileBytes(std::uint32_t originalSize, const Bytes& stream, std::uint16_t method)
{
    // The CRC covers the stream as stored, not the original bytes.
    const CompressedFileHeader header {
        originalSize, static_cast<std::uint32_t>(stream.size()), Crc32(stream), method};
    const auto head = EncodeCompressedFileHeader(header);
    Bytes file(head.begin(), head.end());
    file.insert(file.end(), stream.begin(), stream.end());
    return file;
}

std::uint32_t Crc32(const Bytes& data)
{
    PackState state;
    PackInit(state);
    PackBegin(state);
    const std::uint32_t crc = ~PackUpdateCrc(state, kPackCrcStart, data.data(), data.size());
    PackEnd(state);
    return crc;
}

} // namespace compresstest
