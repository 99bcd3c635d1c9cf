// Lookups of the three dictionaries by key. Each returns a new record (owned by the caller)
// or none; a key that no record carries is no error and reports nothing.
#pragma once

#include <memory>

#include "coordsys/coordinate_system.h"
#include "coordsys/dictionary_records.h"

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
