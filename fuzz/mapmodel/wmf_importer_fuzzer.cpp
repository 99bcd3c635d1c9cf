// The Windows-metafile importer over arbitrary bytes: placeable and metafile headers, framing,
// every record's fields, the object slots and the primitives made.
#include "fuzz/mapmodel/metafile_fuzz_import.h"
#include "mapmodel/metafile/wmf_importer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    metafilefuzz::StartDrawing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ImportArbitraryBytes<CWindowsMetafileImporter>(data, size);
    return 0;
}
