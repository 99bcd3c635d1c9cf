// The CGM reader's element loop over arbitrary bytes, with continuations, parameter decoding
// and seeks back to elements already read. The first byte steers: bit 0 reads continuations,
// bit 1 seeks, bits 2-7 choose where.
#include "graphics/cgm/cgm_memory_reader.h"
#include "graphics/cgm/cgm_parameter_cursor.h"

#include <cstdlib>
#include <vector>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Decodes the partition as an interpreter would: points, then strings.
void DecodeParameters(const CCgmReader& reader)
{
    // Strictly less, so at least one byte of the buffer stays free behind the longest partition.
    Check(reader.ParameterLength() < CCgmReader::kParameterBufferSize);
    CCgmParameterCursor points(reader);
    // Coordinates are taken in pairs. The loop relies on each read either advancing or setting the
    // failed state.
    while (!points.AtEnd() && !points.Failed()) {
        points.Vdc();
        points.Vdc();
    }
    // A new cursor starts over, so the same bytes are decoded again as strings.
    CCgmParameterCursor strings(reader);
    while (!strings.AtEnd() && !strings.Failed())
        Check(strings.String().size() <= reader.ParameterLength());
    CCgmString text(reader);
    // Decode returns the offset of what follows. It must move forward and stay within the
    // partition, or this loop would not end.
    for (size_t at = 0; at < reader.ParameterLength();) {
        const size_t next = text.Decode(at);
        Check(next > at && next <= reader.ParameterLength());
        at = next;
    }
    reader.DecodeReal(reader.State().realPrecision, reader.ParameterLength() - 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t steer = data[0];
    int result = 1;
    CCgmMemoryReader reader({data + 1, size - 1}, &result);
    if (result != kCgmOk)
        return 0;
    std::vector<uint64_t> offsets;
    // The budget bounds the replays: each seek leads back to the same end of the source, where the
    // next one is spent.
    int seeksLeft = (steer & 2) ? 3 : 0;
    for (int i = 0; i < 20000; ++i) {
        const int code = reader.ReadElement();
        if (code == kCgmSourceEnded || code == kCgmSourceFailed || code == kCgmOutOfMemory) {
            if (seeksLeft-- <= 0 || offsets.empty())
                break;
            // With steer 0x16, bit 1 allows seeking and the upper bits give 5; with four offsets
            // kept, 5 % 4 picks the second.
            const uint64_t target = offsets[(steer >> 2) % offsets.size()];
            Check(reader.Seek(target) == kCgmOk);
            continue;
        }
        // These codes do not end the run: after an unknown or bad element the loop still decodes
        // its parameters and reads on.
        Check(code == kCgmOk || code == kCgmUnknownElement || code == kCgmBadParameter
            || code == kCgmBadVersion);
        Check(reader.State().bytesPerVdc == 1 || reader.State().bytesPerVdc == 2
            || reader.State().bytesPerVdc == 3 || reader.State().bytesPerVdc == 4
            || reader.State().bytesPerVdc == 8);
        // Elements read again after a seek are added too, until 64 offsets are held, so the same
        // steer can pick another target next time.
        if (offsets.size() < 64)
            offsets.push_back(reader.ElementOffset());
        DecodeParameters(reader);
        // A failed continuation leaves only this inner loop; the next ReadElement then has to cope
        // with the state it left.
        while ((steer & 1) && reader.MorePartitions()) {
            if (reader.ReadContinuation() != kCgmOk)
                break;
            DecodeParameters(reader);
        }
    }
    return 0;
}
