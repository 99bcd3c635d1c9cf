// Version texts from arbitrary bytes: the scan never overflows and the order is consistent.
#include "mapmodel/records/version_number.h"
#include "mapmodel/storage_exception.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t half = size / 2;
    CVersionNumber a(text.substr(0, half));
    CVersionNumber b(text.substr(half));
    // Greater must be one-sided: once a is above b, b may be neither above nor level with a.
    if (a.IsGreater(b) && (b.IsGreater(a) || b.IsGreaterOrEqual(a)))
        abort();
    if (a.IsEqual(b) != (a.IsGreaterOrEqual(b) && b.IsGreaterOrEqual(a)))
        abort();
    bool refused = false;
    try {
        a.CheckNotNewer(b.GetText());
    } catch (const CStorageException& e) {
        // A refusal with another code leaves this false, so it still aborts below when a is the
        // greater; equal versions must pass without a refusal.
        refused = e.GetCode() == CStorageException::kNewerVersion;
    }
    if (refused != a.IsGreater(b))
        abort();
    return 0;
}
