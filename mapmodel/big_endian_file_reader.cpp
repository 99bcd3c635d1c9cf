/*
 * Decodes big-endian numbers and length-prefixed strings from a file, which the constructor
 * expands into a temporary copy where it can. The numeric reads go through Fill, which loads the
 * bytes into a small shared buffer, and BufferValue, which joins them. A short read sets a flag
 * that is not reset here, so a caller can read a run of fields and check once at the end.
 */
#include "mapmodel/big_endian_file_reader.h"

#include "mapmodel/services/map_services.h"
#include "platform/text/stored_text.h"

#include <bit>

namespace {

constexpr double kFailedReal = 0.0;
constexpr int kLongLengthMark = 127;

} // namespace

CBigEndianFileReader::CBigEndianFileReader(const std::string& fileName)
{
    IMainFrame* frame = GetMainFrame();
    if (!frame)
        return;
    readName_ = fileName;
    std::string expanded;
    ITempFileRegistry* tempFiles = GetMapModelServices().tempFiles;
    // The expanded copy is used only if the temporary file was created and the expansion returned
    // 0; otherwise the named file is opened as it is.
    if (tempFiles && tempFiles->CreateTempFile(expanded)
        && frame->DecompressFile(fileName, expanded, false) == 0)
        readName_ = expanded;
    file_ = std::fopen(readName_.c_str(), "rb");
}

CBigEndianFileReader::~CBigEndianFileReader()
{
    if (file_)
        std::fclose(file_);
}

// The count must not exceed the 8 bytes of the buffer. After a failure the buffer may hold a
// partial value, so callers return their failure value instead of using it.
bool CBigEndianFileReader::Fill(int count)
{
    if (file_
        && std::fread(buffer_, 1, static_cast<std::size_t>(count), file_) == static_cast<std::size_t>(count))
        return true;
    readPastEnd_ = true;
    return false;
}

std::uint64_t CBigEndianFileReader::RemainingBytes() const
{
    if (!file_)
        return 0;
    const long at = std::ftell(file_);
    if (at < 0 || std::fseek(file_, 0, SEEK_END) != 0)
        return 0;
    const long end = std::ftell(file_);
    // Measuring moves the file position to the end, so it is put back for the next read.
    std::fseek(file_, at, SEEK_SET);
    return end > at ? static_cast<std::uint64_t>(end - at) : 0;
}

std::uint64_t CBigEndianFileReader::BufferValue(int count) const
{
    std::uint64_t value = 0;
    // The first byte ends up highest: bytes 1 and 2 give 1 * 256 + 2 = 258, whatever the machine's
    // own byte order.
    for (int i = 0; i < count; ++i)
        value = (value << 8) | buffer_[i];
    return value;
}

int CBigEndianFileReader::ReadChar()
{
    return Fill(1) ? buffer_[0] : 0;
}

int CBigEndianFileReader::ReadByte()
{
    return ReadChar();
}

std::int32_t CBigEndianFileReader::ReadUInt16()
{
    return Fill(2) ? static_cast<std::int32_t>(BufferValue(2)) : 0;
}

std::int32_t CBigEndianFileReader::ReadInt16()
{
    return ReadUInt16();
}

std::uint32_t CBigEndianFileReader::ReadUInt32()
{
    return Fill(4) ? static_cast<std::uint32_t>(BufferValue(4)) : 0;
}

std::int32_t CBigEndianFileReader::ReadInt32()
{
    return std::bit_cast<std::int32_t>(ReadUInt32());
}

double CBigEndianFileReader::ReadFloat()
{
    // The four bytes are the bit pattern of a float, reinterpreted rather than converted, then
    // widened to double.
    return Fill(4) ? std::bit_cast<float>(static_cast<std::uint32_t>(BufferValue(4))) : kFailedReal;
}

double CBigEndianFileReader::ReadDouble()
{
    return Fill(8) ? std::bit_cast<double>(BufferValue(8)) : kFailedReal;
}

int CBigEndianFileReader::ReadString(std::string& text)
{
    if (!Fill(1))
        return 0;
    std::size_t length = buffer_[0];
    // Lengths up to 126 fit in the first byte; from 127 on that byte is only a mark and the length
    // follows in two bytes.
    if (length >= kLongLengthMark)
        length = static_cast<std::size_t>(ReadUInt16());
    std::string stored(length, '\0');
    std::size_t got = length ? std::fread(stored.data(), 1, length, file_) : 0;
    if (got < length)
        readPastEnd_ = true;
    // A string cut off by the end of the file keeps the bytes that were there. The result counts
    // stored bytes, which can differ from the length of the UTF-8 text.
    stored.resize(got);
    text = StoredToUtf8(stored);
    return static_cast<int>(got);
}
