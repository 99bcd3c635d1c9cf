/*
 * Converts the list of command entries to and from one record. Writing puts version, count and
 * entries into a buffer that then goes to the stream in one call; reading loads the whole stream
 * and takes the parts in the same order. The entries carry no separators, so each ReadFields must
 * consume exactly what WriteFields produced.
 */
#include "mapmodel/records/settings_record.h"

#include "mapmodel/records/record_stream.h"
#include "mapmodel/records/record_versions.h"
#include "mapmodel/storage_exception.h"

#include <new>

namespace {

constexpr std::int32_t kSettingsCapacity = 1024;
constexpr std::size_t kMaxStoredEntries = 65535;

} // namespace

void WriteSettingsRecord(const CommandEntryList& entries, CRecordBuffer& buffer)
{
    // Tested before the first write, so a refused list leaves the buffer untouched.
    if (entries.size() > kMaxStoredEntries)
        throw CStorageException(CStorageException::kWriteFailed);
    buffer.WriteStoredString(g_recordVersion);
    buffer.WriteInt(static_cast<std::int32_t>(entries.size()), 16);
    for (const auto& entry : entries)
        entry->WriteFields(buffer);
}

void WriteSettingsStream(const CommandEntryList& entries, CompoundStream& stream)
{
    CRecordBuffer buffer(kSettingsCapacity);
    WriteSettingsRecord(entries, buffer);
    WriteRecordStream(stream, buffer);
}

void ReadSettingsRecord(CommandEntryList& entries, CRecordBuffer& buffer)
{
    ReadRecordVersion(buffer, g_recordVersion);
    // The 16-bit read does not sign-extend: a stored 40000 comes back as 40000, not as a negative
    // count.
    const std::int32_t count = buffer.ReadInt(16);
    for (std::int32_t i = 0; i < count; ++i) {
        try {
            auto entry = CCommandEntry::CreateObject();
            entry->ReadFields(buffer);
            // Appended only after its fields were read, so an entry that fails halfway never
            // enters the list.
            entries.push_back(std::move(entry));
        } catch (const std::bad_alloc&) {
            throw CStorageException(CStorageException::kReadFailed);
        }
    }
}

void ReadSettingsStream(CommandEntryList& entries, CompoundStream& stream)
{
    CRecordBuffer buffer = ReadRecordStream(stream);
    ReadSettingsRecord(entries, buffer);
}
