// The compound-file reader on arbitrary bytes: opening, listing and reading every element must
// fail cleanly, never crash or run away.
#include "platform/storage/compound_file.h"

#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kMaxDepth = 12;
// One budget for the whole walk, passed by reference. The depth limit alone wouldn't bound the
// work: ten storages in each storage would already multiply to millions of visits within twelve
// levels.
constexpr int kMaxElements = 2000;

void Walk(CompoundStorage& storage, int depth, int& budget)
{
    auto elements = storage.Elements();
    // The root is depth 0, so storages down to depth 12 are walked and deeper ones are listed but
    // not entered.
    if (!elements.ok() || depth > kMaxDepth)
        return;
    for (const auto& element : elements.value) {
        if (--budget < 0)
            return;
        if (element.type == ElementType::Stream) {
            auto stream = storage.OpenStream(element.name);
            if (!stream.ok())
                continue;
            auto size = stream.value->Size();
            auto bytes = ReadWholeStream(*stream.value);
            // A stream that reads whole must also know its size, and the two must agree.
            if (bytes && (!size || bytes->size() != *size))
                abort();
            // Position 1 may lie past the end of an empty stream; the results are ignored, as only
            // surviving the calls matters here.
            stream.value->Seek(1, SeekOrigin::Begin);
            std::uint8_t block[64];
            stream.value->Read(block);
        } else {
            auto sub = storage.OpenStorage(element.name);
            if (sub.ok())
                Walk(*sub.value, depth + 1, budget);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto root = OpenCompoundBytes(std::span(data, size));
    if (!root.ok())
        return 0;
    int budget = kMaxElements;
    Walk(*root.value, 0, budget);
    return 0;
}
