// Class-item and label-style records from arbitrary bytes (the first byte picks the class):
// refused with code 4 or 6, or read; writing what was read is stable.
#include "fuzz/mapmodel/fuzz_support.h"
#include "mapmodel/area_style.h"
#include "mapmodel/classification.h"
#include "mapmodel/label_style.h"
#include "mapmodel/line_style.h"
#include "mapmodel/picture_symbol_style.h"
#include "mapmodel/symbol_style.h"

namespace {

// Reads a record of the style or classification type chosen by the first byte, writes it, reads
// that back and writes it again, aborting unless both writings match. A refused input ends the run
// quietly, but refusing the record's own output is a failure.
template <class Record> void RoundTrip(const uint8_t* data, size_t size)
{
    Record first;
    if (!fuzzsupport::ReadRecord(first, data, size))
        return;
    auto bytes = fuzzsupport::WriteRecord(first);
    Record second;
    // Compares the two writings rather than the input, which may hold the same values in another
    // form. Comparing bytes also spares the record types an equality operator.
    if (!fuzzsupport::ReadRecord(second, bytes.data(), bytes.size())
        || fuzzsupport::WriteRecord(second) != bytes)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t* record = data + 1;
    size_t length = size - 1;
    // The remainder covers all eight cases, so no byte is wasted: 9 picks the line style, as 1
    // does.
    switch (data[0] % 8) {
    case 0:
        RoundTrip<CAreaStyle>(record, length);
        break;
    case 1:
        RoundTrip<CLineStyle>(record, length);
        break;
    case 2:
        RoundTrip<CPictureSymbolStyle>(record, length);
        break;
    case 3:
        RoundTrip<CSymbolStyle>(record, length);
        break;
    case 4:
        RoundTrip<CAreaLabelStyle>(record, length);
        break;
    case 5:
        RoundTrip<CLineLabelStyle>(record, length);
        break;
    case 6:
        RoundTrip<CPictureLabelStyle>(record, length);
        break;
    case 7:
        RoundTrip<CClassification>(record, length);
        break;
    }
    return 0;
}
