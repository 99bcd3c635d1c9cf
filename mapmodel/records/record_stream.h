// The stream-record discipline: one record per stream, read with one call of the stream's whole
// size and written with one call, its version text first.
#pragma once

#include "mapmodel/records/record_buffer.h"
#include "mapmodel/records/version_number.h"

class CompoundStream;

// The stream's whole content as a record; throws 4 when its size or its bytes cannot be read.
CRecordBuffer ReadRecordStream(CompoundStream& stream);
// Writes the buffer's bytes 0 .. position in one call; throws 5 when that fails.
void WriteRecordStream(CompoundStream& stream, const CRecordBuffer& buffer);
// Reads the version text heading a record and refuses (6) a version newer than current.
CVersionNumber ReadRecordVersion(CRecordBuffer& buffer, std::string_view current);
