// The map's header, legacy header and settings records from arbitrary bytes: the first byte
// picks the reader. A record that reads writes back into one that reads the same again.
#include "mapmodel/records/legacy_header.h"
#include "mapmodel/records/map_header.h"
#include "mapmodel/records/record_buffer.h"
#include "mapmodel/records/settings_record.h"
#include "mapmodel/storage_exception.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

bool IsReadRefusal(int code)
{
    return code == CStorageException::kReadFailed || code == CStorageException::kNewerVersion
        || code == CStorageException::kCentreNotProjected;
}

CRecordBuffer Reopen(const CRecordBuffer& written)
{
    return CRecordBuffer::ForReading({written.Written().begin(), written.Written().end()});
}

// The header as the current writer stores it must read back unchanged.
void CheckHeaderRewrites(MapHeader& header)
{
    CRecordBuffer writer(2048);
    WriteHeaderRecord(header, writer);
    CRecordBuffer reader = Reopen(writer);
    MapHeader again;
    ReadHeaderRecord(again, reader);
    if (!(again == header))
        abort();
}

// Each reader returns false when it refused the bytes; what it read must write and read again
// unchanged (an exception there escapes and counts as a crash).
template <class Read> bool Refused(Read&& read)
{
    try {
        read();
    } catch (const CStorageException& e) {
        if (!IsReadRefusal(e.GetCode()))
            abort();
        return true;
    }
    return false;
}

void FuzzHeader(CRecordBuffer& buffer)
{
    MapHeader header;
    if (!Refused([&] { ReadHeaderRecord(header, buffer); }))
        CheckHeaderRewrites(header);
}

void FuzzLegacyHeader(CRecordBuffer& buffer)
{
    MapHeader header;
    std::string message;
    int result = 0;
    if (Refused([&] { result = ReadLegacyHeaderRecord(header, buffer, &message); }))
        return;
    if ((result == 0) == message.empty())
        abort();
    CheckHeaderRewrites(header);
}

void FuzzSettings(CRecordBuffer& buffer)
{
    CommandEntryList entries;
    if (Refused([&] { ReadSettingsRecord(entries, buffer); }))
        return;
    CRecordBuffer writer(1024);
    WriteSettingsRecord(entries, writer);
    CRecordBuffer reader = Reopen(writer);
    CommandEntryList again;
    ReadSettingsRecord(again, reader);
    if (again.size() != entries.size())
        abort();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (again[i]->GetType() != entries[i]->GetType() || again[i]->GetText() != entries[i]->GetText()
            || again[i]->GetCommandCode() != entries[i]->GetCommandCode()
            || again[i]->GetArgument() != entries[i]->GetArgument())
            abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    CRecordBuffer buffer = CRecordBuffer::ForReading(std::vector<std::uint8_t>(data + 1, data + size));
    switch (data[0] % 3) {
    case 0:
        FuzzHeader(buffer);
        break;
    case 1:
        FuzzLegacyHeader(buffer);
        break;
    default:
        FuzzSettings(buffer);
        break;
    }
    return 0;
}
