// Stored bytes in Windows-1252 survive a trip through UTF-8 unchanged.
#include "platform/text/stored_text.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string stored(reinterpret_cast<const char*>(data), size);
    std::string utf8 = StoredToUtf8(stored);
    if (Utf8ToStored(utf8) != stored)
        abort();
    Utf8ToStored(stored); // arbitrary bytes read as UTF-8
    return 0;
}
