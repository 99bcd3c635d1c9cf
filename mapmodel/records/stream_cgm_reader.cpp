/*
 * Supplies the CGM reader's block, seek and size calls from a compound-file stream, reporting a
 * missing stream or a failing call as kCgmSourceFailed.
 */
#include "mapmodel/records/stream_cgm_reader.h"

#include "platform/storage/compound_storage.h"

CStreamCgmReader::CStreamCgmReader(std::unique_ptr<CompoundStream> stream, int* result)
    : CCgmReader(result)
{
    // After a failed base construction stream_ stays empty, so reads and seeks fail and the size
    // is 0.
    if (Error() == kCgmOk)
        stream_ = std::move(stream);
}

CStreamCgmReader::~CStreamCgmReader() = default;

int CStreamCgmReader::ReadBlock(uint8_t* buffer, size_t wanted, size_t* got)
{
    *got = 0;
    if (!stream_)
        return kCgmSourceFailed;
    const std::optional<size_t> read = stream_->Read({buffer, wanted});
    if (!read)
        return kCgmSourceFailed;
    *got = *read;
    return kCgmOk;
}

int CStreamCgmReader::SeekSource(uint64_t offset)
{
    // Seek takes a signed offset; a larger value would turn negative in the cast.
    if (!stream_ || offset > uint64_t(INT64_MAX) || !stream_->Seek(int64_t(offset), SeekOrigin::Begin))
        return kCgmSourceFailed;
    return kCgmOk;
}

uint64_t CStreamCgmReader::GetSourceSize()
{
    return stream_ ? stream_->Size().value_or(0) : 0;
}
