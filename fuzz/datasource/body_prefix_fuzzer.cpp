// The body-prefix test fed the same body in blocks of arbitrary sizes (one byte each among
// them): the verdict and the bytes written must not depend on the cutting, and what is written
// is the body itself or the body without the data type it began with.
#include "datasource/body_prefix_test.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

struct Outcome {
    bool data;
    std::vector<std::uint8_t> written;
};

Outcome Feed(std::span<const std::uint8_t> body, std::span<const std::uint8_t> cuts)
{
    CBodyPrefixTest test;
    Outcome outcome;
    std::size_t at = 0, cut = 0;
    while (at < body.size()) {
        const std::size_t step = cuts.empty() ? body.size() : 1 + cuts[cut++ % cuts.size()] % 40;
        const std::size_t n = std::min(step, body.size() - at);
        test.Feed(body.subspan(at, n), outcome.written);
        at += n;
    }
    test.Finish(outcome.written);
    outcome.data = test.IsData();
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The first byte says how many of the next bytes give the block sizes.
    const std::size_t cutCount = std::min<std::size_t>(data[0] % 16, size - 1);
    const std::span<const std::uint8_t> cuts(data + 1, cutCount);
    const std::span<const std::uint8_t> body(data + 1 + cutCount, size - 1 - cutCount);
    const Outcome whole = Feed(body, {});
    const std::uint8_t single[] = {0};
    const Outcome bytewise = Feed(body, single);
    const Outcome cut = Feed(body, cuts);
    if (whole.data != bytewise.data || whole.written != bytewise.written || whole.data != cut.data
        || whole.written != cut.written)
        std::abort();
    const std::size_t stripped = body.size() - whole.written.size();
    if (!std::equal(whole.written.begin(), whole.written.end(), body.begin() + std::ptrdiff_t(stripped)))
        std::abort();
    if (whole.data != (stripped > 0))
        std::abort();
    return 0;
}
