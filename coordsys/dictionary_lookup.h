// Lookups of the three dictionaries by key. Each returns a new record (owned by the caller)
// or none; a key that no record carries is no error and reports nothing.
#pragma once

#include <cstdio>
#include <memory>

#include "coordsys/coordinate_system.h"
#include "coordsys/dictionary_records.h"

// One record at the file's position, unscrambled and in host order: 1 read, 0 end of file,
// -1 error (reported).
int ReadCoordinateSystemRecord(std::FILE* file, CoordinateSystemDefinition& record);
int ReadEllipsoidRecord(std::FILE* file, EllipsoidDefinition& record);
int ReadDatumRecord(std::FILE* file, DatumDefinition& record);

std::unique_ptr<CoordinateSystemDefinition> FindCoordinateSystemRecord(const char* key);
std::unique_ptr<DatumDefinition> FindDatumRecord(const char* key);
// Refuses (138) an ellipsoid whose axes are not finite, not positive or whose b exceeds a.
std::unique_ptr<EllipsoidDefinition> FindEllipsoid(const char* key);
// The datum's values with its ellipsoid's a, b, f and e.
std::unique_ptr<DatumBlock> FindDatum(const char* key);

void ReportOutOfMemory();

// A zero-filled heap object; none (and 104 reported) when memory is exhausted.
template <class T> std::unique_ptr<T> AllocateZeroed()
{
    std::unique_ptr<T> object(new (std::nothrow) T());
    if (!object) {
        ReportOutOfMemory();
    }
    return object;
}
