/*
 * Moves a whole record between a stream and a CRecordBuffer, turning the failure returns of the
 * stream calls into CStorageException; ReadRecordVersion must be the first read on a fresh buffer,
 * since the version text lies at position 0.
 */
#include "mapmodel/records/record_stream.h"

#include "mapmodel/storage_exception.h"
#include "platform/storage/compound_storage.h"

CRecordBuffer ReadRecordStream(CompoundStream& stream)
{
    auto bytes = ReadWholeStream(stream);
    if (!bytes)
        throw CStorageException(CStorageException::kReadFailed);
    return CRecordBuffer::ForReading(std::move(*bytes));
}

void WriteRecordStream(CompoundStream& stream, const CRecordBuffer& buffer)
{
    if (!stream.Write(buffer.Written()))
        throw CStorageException(CStorageException::kWriteFailed);
}

CVersionNumber ReadRecordVersion(CRecordBuffer& buffer, std::string_view current)
{
    std::string text;
    buffer.ReadStoredString(text);
    CVersionNumber stored(text);
    stored.CheckNotNewer(current);
    return stored;
}
