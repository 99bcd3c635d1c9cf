/*
 * Passes the CGM writer's output to a compound-file stream and keeps the first failure in
 * sinkError_. Once that is set, WriteBytes, Tell and Seek return false without touching the
 * stream. CloseStream reports the final outcome, so call it after the last write.
 */
#include "mapmodel/records/stream_cgm_writer.h"

#include "platform/storage/compound_storage.h"

#include <cstdint>

CStreamCgmWriter::CStreamCgmWriter(std::unique_ptr<CompoundStream> stream, int* result)
    : CCgmWriter(result)
{
    // A null result pointer counts as success here; otherwise a failed base leaves stream_ empty,
    // which sets the sink error below.
    if (!result || *result == 0)
        stream_ = std::move(stream);
    if (!stream_)
        sinkError_ = kSinkFailed;
}

CStreamCgmWriter::~CStreamCgmWriter() = default;

bool CStreamCgmWriter::CloseStream()
{
    if (!stream_)
        return false;
    const bool closed = stream_->Close();
    stream_.reset();
    if (!closed && sinkError_ == 0)
        sinkError_ = kSinkFailed;
    // A stream that closes well still gives false after an earlier failed write.
    return closed && sinkError_ == 0;
}

bool CStreamCgmWriter::WriteBytes(const uint8_t* data, size_t count)
{
    if (sinkError_ != 0 || !stream_)
        return false;
    if (!stream_->Write({data, count})) {
        sinkError_ = kSinkFailed;
        return false;
    }
    return true;
}

bool CStreamCgmWriter::Tell(uint64_t* position)
{
    if (sinkError_ != 0 || !stream_)
        return false;
    const std::optional<uint64_t> at = stream_->Tell();
    if (!at)
        return false;
    *position = *at;
    return true;
}

bool CStreamCgmWriter::Seek(uint64_t position)
{
    if (sinkError_ != 0 || !stream_)
        return false;
    if (position > uint64_t(INT64_MAX) || !stream_->Seek(int64_t(position), SeekOrigin::Begin)) {
        sinkError_ = kSinkFailed;
        return false;
    }
    return true;
}
