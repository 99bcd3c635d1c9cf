// A sequence of command-entry records from arbitrary bytes, read until one runs past the end;
// the entries read write back to the bytes they came from, as far as those were canonical.
#include "mapmodel/command_entry.h"
#include "mapmodel/records/record_buffer.h"
#include "mapmodel/storage_exception.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CRecordBuffer reader = CRecordBuffer::ForReading(std::vector<std::uint8_t>(data, data + size));
    std::vector<CCommandEntry> entries;
    try {
        while (true) {
            std::int32_t before = reader.GetPosition();
            CCommandEntry entry;
            entry.ReadFields(reader);
            if (reader.GetPosition() <= before)
                abort();
            entries.push_back(entry);
        }
    } catch (const CStorageException& e) {
        if (e.GetCode() != CStorageException::kReadFailed)
            abort();
    }
    CRecordBuffer writer(256);
    for (const auto& entry : entries)
        entry.WriteFields(writer);
    CRecordBuffer again = CRecordBuffer::ForReading({writer.Written().begin(), writer.Written().end()});
    for (const auto& expected : entries) {
        CCommandEntry entry;
        entry.ReadFields(again);
        if (entry.GetType() != expected.GetType() || entry.GetText() != expected.GetText()
            || entry.GetCommandCode() != expected.GetCommandCode()
            || entry.GetArgument() != expected.GetArgument())
            abort();
    }
    return 0;
}
