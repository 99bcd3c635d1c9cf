#include "tests/compress/compress_test_support.h"

#include <fstream>
#include <iterator>
#include <random>

#include "compress/compressed_file.h"
#include "compress/pack_crc.h"
#include "compress/pack_state.h"
#include "tests/main/test_support.h"

namespace compresstest {

Bytes MakeText(std::size_t size)
{
    static const char* const kWords[] = {"map",   "layer", "the",   "of",     "road",     "river",  "scale",
                                         "north", "zoom",  "legend", "station", "boundary", "county", "and",
                                         "projection", "feature", "label",  "a",   "to",   "with"};
    std::mt19937 random(7);
    Bytes text;
    while (text.size() < size) {
        const std::string word = kWords[random() % std::size(kWords)];
        text.insert(text.end(), word.begin(), word.end());
        text.push_back(random() % 11 == 0 ? '\n' : ' ');
    }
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
    Put(7, 0);
    return bytes_;
}

std::uint16_t Crc16Arc(const Bytes& data)
{
    std::uint16_t crc = 0;
    for (std::uint8_t b : data) {
        crc ^= b;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

namespace {

void PutLittleEndian(Bytes& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

Bytes WrapLevel0(const Bytes& original, const Bytes& stream, const std::string& method)
{
    const std::string name = "data.bin";
    Bytes body(method.begin(), method.end());
    PutLittleEndian(body, static_cast<std::uint32_t>(stream.size()), 4);
    PutLittleEndian(body, static_cast<std::uint32_t>(original.size()), 4);
    PutLittleEndian(body, 0x00210000, 4);  // DOS date 1980-01-01, time 00:00
    body.push_back(0x20);                  // archive attribute
    body.push_back(0);                     // header level 0
    body.push_back(static_cast<std::uint8_t>(name.size()));
    body.insert(body.end(), name.begin(), name.end());
    PutLittleEndian(body, Crc16Arc(original), 2);
    std::uint8_t sum = 0;
    for (std::uint8_t b : body)
        sum = static_cast<std::uint8_t>(sum + b);
    Bytes archive{static_cast<std::uint8_t>(body.size()), sum};
    archive.insert(archive.end(), body.begin(), body.end());
    archive.insert(archive.end(), stream.begin(), stream.end());
    archive.push_back(0);  // end of archive
    return archive;
}

bool LhasaExtract(const Bytes& archive, const std::filesystem::path& scratch, Bytes& out)
{
    const std::filesystem::path archivePath = scratch / "member.lzh";
    const std::filesystem::path outPath = scratch / "member.out";
    testsupport::WriteBytes(archivePath, archive);
    const int status =
        testsupport::RunCommand("lha pq '" + archivePath.string() + "' > '" + outPath.string() + "' 2>/dev/null");
    if (status != 0)
        return false;
    out = testsupport::ReadBytes(outPath);
    return true;
}

Bytes CompressedFileBytes(std::uint32_t originalSize, const Bytes& stream, std::uint16_t method)
{
    const CompressedFileHeader header{originalSize, static_cast<std::uint32_t>(stream.size()), Crc32(stream), method};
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

}  // namespace compresstest
