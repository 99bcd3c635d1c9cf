// Records of the map header tests built byte by byte in the stored layout (big-endian numbers,
// strings behind a length byte), independently of the record writer.
#pragma once

#include "platform/storage/memory_storage.h"
#include "tests/mapmodel/record_test_support.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace headertest {

class RecordBytes {
public:
    RecordBytes& Text(const std::string& text)
    {
        if (text.size() < 127) {
            bytes.push_back(static_cast<std::uint8_t>(text.size()));
        } else {
            bytes.push_back(127);
            Int16(static_cast<int>(text.size()));
        }
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    RecordBytes& Int16(int value) { return BigEndian(static_cast<std::uint16_t>(value), 2); }
    RecordBytes& Real32(float value) { return BigEndian(std::bit_cast<std::uint32_t>(value), 4); }
    RecordBytes& Real64(double value) { return BigEndian(std::bit_cast<std::uint64_t>(value), 8); }
    RecordBytes& Reals(int count, double value)
    {
        for (int i = 0; i < count; ++i)
            Real64(value);
        return *this;
    }

    std::vector<std::uint8_t> bytes;

private:
    RecordBytes& BigEndian(std::uint64_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i)
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        return *this;
    }
};

// The bytes a writer puts into a fresh stream.
inline std::vector<std::uint8_t> WrittenStream(const std::function<void(CompoundStream&)>& write)
{
    MemoryCompoundFile file;
    auto root = file.Create();
    {
        auto stream = root->CreateStream("Record");
        write(*stream.value);
    }
    root->Close();
    return *file.StreamBytes("Record");
}

// Hands a reader a stream holding the bytes; the code it throws, 0 for none.
inline int ReadStream(
    const std::vector<std::uint8_t>& bytes, const std::function<void(CompoundStream&)>& read)
{
    MemoryCompoundFile file;
    file.PutStream("Record", bytes);
    auto stream = file.Open()->OpenStream("Record");
    return recordtest::CodeOf([&] { read(*stream.value); });
}

// Every proper prefix of a record must be refused with code 4.
inline void ExpectEveryPrefixRefused(
    const std::vector<std::uint8_t>& bytes, const std::function<void(CompoundStream&)>& read)
{
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(ReadStream(prefix, read), 4) << length;
    }
}

} // namespace headertest
