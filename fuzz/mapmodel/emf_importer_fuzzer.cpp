// The enhanced-metafile importer over arbitrary bytes: framing, every record's fields, the
// drawing state and the primitives made.
#include "fuzz/mapmodel/metafile_fuzz_import.h"
#include "mapmodel/metafile/emf_importer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    metafilefuzz::StartDrawing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ImportArbitraryBytes<CEnhancedMetafileImporter>(data, size);
    return 0;
}
