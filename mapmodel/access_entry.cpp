/*
 * Loads and saves the record of one search service entry, with reader and writer keeping the same
 * field order. Both branch on the kind held in memory, which the record does not contain, so bytes
 * written for one kind can't be read back under another. ReadFromStream fetches the whole record
 * and leaves the decoding to ReadFields.
 */
#include "mapmodel/access_entry.h"

#include "mapmodel/records/record_stream.h"
#include "mapmodel/records/record_versions.h"
#include "mapmodel/scramble_text.h"
#include "mapmodel/storage_exception.h"
#include "platform/text/stored_text.h"

namespace {

bool IsStoredKind(std::int32_t kind)
{
    return kind == CAccessEntry::kStandard || kind == CAccessEntry::kNamed;
}

} // namespace

void CAccessEntry::ReadFromStream(CompoundStream& stream)
{
    CRecordBuffer buffer = ReadRecordStream(stream);
    ReadFields(buffer);
}

void CAccessEntry::ReadFields(CRecordBuffer& buffer)
{
    if (!IsStoredKind(kind_))
        throw CStorageException(CStorageException::kReadFailed);
    CVersionNumber version = ReadRecordVersion(buffer, g_accessEntryVersion);
    serviceNumber_ = buffer.ReadInt(16);
    buffer.ReadString(serverAddress_);
    if (kind_ == kNamed) {
        buffer.ReadString(name_);
        maxResults_ = buffer.ReadInt(16);
        // The second query text is stored before the first; WriteToStream keeps this order too.
        buffer.ReadString(secondQueryText_);
        buffer.ReadString(firstQueryText_);
    }
    // An older record ends before the password, so password_ keeps the value it had.
    if (version.IsGreaterOrEqual(g_accessEntryVersion)) {
        std::string stored;
        buffer.ReadStoredString(stored);
        // The record's own version text takes part here, matching the version WriteToStream both
        // stores and scrambles with.
        auto plain = UnscrambleHex(stored, version.GetText());
        if (!plain)
            throw CStorageException(CStorageException::kReadFailed);
        password_ = StoredToUtf8(*plain);
    }
}

void CAccessEntry::WriteToStream(CompoundStream& stream) const
{
    // Checked before anything is built, so a refused entry leaves the stream untouched.
    if (!IsStoredKind(kind_))
        throw CStorageException(CStorageException::kWriteFailed);
    CRecordBuffer buffer(256);
    buffer.WriteStoredString(g_accessEntryVersion);
    buffer.WriteInt(serviceNumber_, 16);
    buffer.WriteString(serverAddress_);
    if (kind_ == kNamed) {
        buffer.WriteString(name_);
        buffer.WriteInt(maxResults_, 16);
        buffer.WriteString(secondQueryText_);
        buffer.WriteString(firstQueryText_);
    }
    buffer.WriteStoredString(ScrambleToHex(Utf8ToStored(password_), g_accessEntryVersion));
    WriteRecordStream(stream, buffer);
}
