/*
 * Looks up coordinate systems, datums and ellipsoids by key and returns each as a new heap object.
 * FindRecord does the shared work: it checks the key, opens the dictionary, searches it and reads
 * the first match. Its file closes when it returns, so FindDatum is done with the datum dictionary
 * before FindEllipsoid opens the next one. The Read functions at the end take one record per call
 * from a file that the caller holds open.
 */
#include "coordsys/dictionary_lookup.h"

#include <cmath>
#include <cstring>

#include "coordsys/dictionary_file.h"
#include "coordsys/projection_error.h"
#include "coordsys/text_routines.h"

namespace {

// Record must be the struct that kind describes, since the buffer has its size and the read fills
// kind.size bytes. The caller's record changes only on status 1.
template <class Record> int ReadRecord(std::FILE* file, const RecordKind& kind, Record& record)
{
    unsigned char bytes[sizeof(Record)];
    const int status = ReadDictionaryRecord(file, kind, bytes);
    if (status == 1) {
        std::memcpy(&record, bytes, sizeof(Record));
    }
    return status;
}

template <class Record>
std::unique_ptr<Record> FindRecord(const char* key, const RecordKind& kind, DictionaryFile (*open)())
{
    static_assert(sizeof(Record) <= sizeof(CoordinateSystemDefinition));
    // As long as the largest record and zeroed, because CompareRecordKeys also reads the search
    // key's scramble byte, for a coordinate system at offset 208; a zero there marks the key as
    // plain.
    unsigned char searchKey[sizeof(CoordinateSystemDefinition)] = {};
    CopyBounded(reinterpret_cast<char*>(searchKey), key ? key : "", 24);
    if (ValidateKeyName(reinterpret_cast<char*>(searchKey)) != 0) {
        return nullptr;
    }
    const DictionaryFile file = open();
    if (!file) {
        return nullptr;
    }
    // Starts at 4, behind the magic number, and runs to the end of the file. A missing key and a
    // read error both give null, but only the error has been reported.
    if (BinarySearchRecordFile(file.get(), 4, 0, kind, searchKey) != 1) {
        return nullptr;
    }
    std::unique_ptr<Record> record = AllocateZeroed<Record>();
    if (!record) {
        return nullptr;
    }
    // The search left the file at a matching record, so even an end of file is a failure here.
    if (ReadRecord(file.get(), kind, *record) != 1) {
        ReportProjectionError(kErrorDictionaryRead);
        return nullptr;
    }
    return record;
}

// A sphere passes, with b equal to a and e equal to 0; f need only be finite.
bool HasSoundAxes(const EllipsoidDefinition& ellipsoid)
{
    return std::isfinite(ellipsoid.a) && std::isfinite(ellipsoid.b) && std::isfinite(ellipsoid.f)
        && std::isfinite(ellipsoid.e) && ellipsoid.a > 0.0 && ellipsoid.b > 0.0 && ellipsoid.b <= ellipsoid.a
        && ellipsoid.e >= 0.0 && ellipsoid.e < 1.0;
}

} // namespace

void ReportOutOfMemory()
{
    ReportProjectionError(kErrorOutOfMemory);
}

std::unique_ptr<CoordinateSystemDefinition> FindCoordinateSystemRecord(const char* key)
{
    return FindRecord<CoordinateSystemDefinition>(
        key, kCoordinateSystemRecordKind, OpenCoordinateSystemDictionary);
}

std::unique_ptr<DatumDefinition> FindDatumRecord(const char* key)
{
    return FindRecord<DatumDefinition>(key, kDatumRecordKind, OpenDatumDictionary);
}

std::unique_ptr<EllipsoidDefinition> FindEllipsoid(const char* key)
{
    std::unique_ptr<EllipsoidDefinition> ellipsoid
        = FindRecord<EllipsoidDefinition>(key, kEllipsoidRecordKind, OpenEllipsoidDictionary);
    if (ellipsoid && !HasSoundAxes(*ellipsoid)) {
        SetErrorName(FieldText(ellipsoid->key));
        ReportProjectionError(kErrorInvalidEllipsoid);
        return nullptr;
    }
    return ellipsoid;
}

std::unique_ptr<DatumBlock> FindDatum(const char* key)
{
    std::unique_ptr<DatumBlock> block = AllocateZeroed<DatumBlock>();
    if (!block) {
        return nullptr;
    }
    const std::unique_ptr<DatumDefinition> datum = FindDatumRecord(key);
    if (!datum) {
        return nullptr;
    }
    SetField(block->datumName, FieldText(datum->key));
    SetField(block->ellipsoidName, FieldText(datum->ellipsoidKey));
    // At most 63 characters of the stored description are used.
    SetField(block->description, FieldText(datum->description, 63));
    // The seven stored parameters are split by index: 0 to 2, 3 to 5, and 6 alone.
    for (int i = 0; i < 3; ++i) {
        block->translations[i] = datum->parameters[i];
        block->furtherParameters[i] = datum->parameters[3 + i];
    }
    block->seventhParameter = datum->parameters[6];
    // The datum's ellipsoid key may be longer than the block's name field: look it up whole.
    const std::string ellipsoidKey(FieldText(datum->ellipsoidKey));
    const std::unique_ptr<EllipsoidDefinition> ellipsoid = FindEllipsoid(ellipsoidKey.c_str());
    // Returning here drops the half-filled block, so a caller never gets a datum without its axes.
    if (!ellipsoid) {
        return nullptr;
    }
    block->a = ellipsoid->a;
    block->b = ellipsoid->b;
    block->f = ellipsoid->f;
    block->e = ellipsoid->e;
    return block;
}

// The file must stand at the start of a record, as it does right after
// OpenCoordinateSystemDictionary.
int ReadCoordinateSystemRecord(std::FILE* file, CoordinateSystemDefinition& record)
{
    return ReadRecord(file, kCoordinateSystemRecordKind, record);
}

int ReadEllipsoidRecord(std::FILE* file, EllipsoidDefinition& record)
{
    return ReadRecord(file, kEllipsoidRecordKind, record);
}

int ReadDatumRecord(std::FILE* file, DatumDefinition& record)
{
    return ReadRecord(file, kDatumRecordKind, record);
}
