// Shared by the map model's fuzz targets: records read from an in-memory stream.
#pragma once

#include "mapmodel/storage_exception.h"
#include "platform/storage/memory_storage.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace fuzzsupport {

// Reads a record from a stream holding the bytes; false when the reader refused them.
template <class Record> bool ReadRecord(Record& record, const std::uint8_t* data, std::size_t size)
{
    MemoryCompoundFile file;
    file.PutStream("Record", std::vector<std::uint8_t>(data, data + size));
    auto stream = file.Open()->OpenStream("Record");
    try {
        record.ReadFromStream(*stream.value);
    } catch (const CStorageException& e) {
        if (e.GetCode() != CStorageException::kReadFailed && e.GetCode() != CStorageException::kNewerVersion)
            abort();
        return false;
    }
    return true;
}

// The bytes the record's writer produces; a record that was read must always be writable.
template <class Record> std::vector<std::uint8_t> WriteRecord(const Record& record)
{
    MemoryCompoundFile file;
    auto root = file.Create();
    {
        auto stream = root->CreateStream("Record");
        try {
            record.WriteToStream(*stream.value);
        } catch (const CStorageException&) {
            abort();
        }
    }
    if (!root->Close())
        abort();
    return *file.StreamBytes("Record");
}

} // namespace fuzzsupport
