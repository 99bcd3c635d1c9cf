// Chaining a compound file's siblings again on arbitrary bytes: it never crashes, leaves bytes it
// does not rewrite exactly as they were, and what it rewrites lists the same root elements.
#include "platform/storage/compound_file.h"
#include "platform/storage/sibling_chains.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Listing = std::vector<std::pair<std::string, ElementType>>;

std::optional<Listing> RootElements(std::span<const std::uint8_t> bytes)
{
    auto root = OpenCompoundBytes(bytes);
    if (!root.ok())
        return std::nullopt;
    auto elements = root.value->Elements();
    if (!elements.ok())
        return std::nullopt;
    Listing listing;
    for (const auto& element : elements.value)
        listing.emplace_back(element.name, element.type);
    std::sort(listing.begin(), listing.end());
    return listing;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::uint8_t> bytes(data, data + size);
    const SiblingChains result = ChainSiblingsFromTheGreatest(std::span(bytes));
    const std::span<const std::uint8_t> original(data, size);
    if (result != SiblingChains::Rewritten) {
        if (!std::equal(bytes.begin(), bytes.end(), original.begin()))
            abort();
        return 0;
    }
    const std::optional<Listing> before = RootElements(original);
    if (before && RootElements(bytes) != before)
        abort();
    return 0;
}
