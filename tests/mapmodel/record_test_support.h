// Helpers of the record tests: records written into and read from in-memory streams.
#pragma once

#include "mapmodel/records/record_buffer.h"
#include "mapmodel/storage_exception.h"
#include "platform/storage/memory_storage.h"

#include <gtest/gtest.h>

#include <functional>

namespace recordtest {

using Bytes = std::vector<std::uint8_t>;

// The code of the CStorageException the action throws, 0 when it throws none.
inline int CodeOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const CStorageException& e) {
        return e.GetCode();
    }
    return 0;
}

// The bytes a record writer puts into a fresh stream.
template <class Record> Bytes WrittenBytes(const Record& record)
{
    MemoryCompoundFile file;
    auto root = file.Create();
    {
        auto stream = root->CreateStream("Record");
        record.WriteToStream(*stream.value);
    }
    root->Close();
    return *file.StreamBytes("Record");
}

// Reads a record from a stream holding the bytes.
template <class Record> void ReadBytesInto(Record& record, const Bytes& bytes)
{
    MemoryCompoundFile file;
    file.PutStream("Record", bytes);
    auto stream = file.Open()->OpenStream("Record");
    record.ReadFromStream(*stream.value);
}

inline Bytes Written(const CRecordBuffer& buffer)
{
    auto span = buffer.Written();
    return {span.begin(), span.end()};
}

// Every prefix of a record shorter than it must be refused with code 4.
template <class Record>
void ExpectEveryShortRecordRefused(const Bytes& bytes, const std::function<Record()>& make)
{
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        Record record = make();
        Bytes prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(CodeOf([&] { ReadBytesInto(record, prefix); }), CStorageException::kReadFailed) << length;
    }
}

} // namespace recordtest
