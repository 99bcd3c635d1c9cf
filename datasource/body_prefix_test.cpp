/*
 * Holds back the start of a reply body until it is known whether it begins with a data type, then
 * releases it without that type's text and passes later blocks straight through. Feed takes the
 * blocks in order; Finish, after the last, forces a decision on what is still held.
 */
#include "datasource/body_prefix_test.h"

#include <algorithm>
#include <cctype>

namespace {

// Unsigned parameters, because tolower is undefined for a negative char other than EOF.
bool SameIgnoringCase(unsigned char a, unsigned char b)
{
    return std::tolower(a) == std::tolower(b);
}

// Whether the held bytes agree with the type as far as both go.
bool AgreesSoFar(const std::vector<std::uint8_t>& held, std::string_view type)
{
    const std::size_t n = std::min(held.size(), type.size());
    for (std::size_t i = 0; i < n; ++i)
        if (!SameIgnoringCase(held[i], static_cast<unsigned char>(type[i])))
            return false;
    return true;
}

} // namespace

bool IsDataContentType(std::string_view contentType)
{
    // The size test comes first because std::equal reads type.size() characters of contentType.
    return std::any_of(kDataContentTypes.begin(), kDataContentTypes.end(), [&](std::string_view type) {
        return contentType.size() >= type.size()
            && std::equal(type.begin(), type.end(), contentType.begin(), [](char a, char b) {
                   return SameIgnoringCase(static_cast<unsigned char>(a), static_cast<unsigned char>(b));
               });
    });
}

void CBodyPrefixTest::Feed(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& out)
{
    if (decided_) {
        out.insert(out.end(), bytes.begin(), bytes.end());
        return;
    }
    held_.insert(held_.end(), bytes.begin(), bytes.end());
    DecideIfPossible(false);
    if (decided_) {
        // With "application/x-mapdesk-data" followed by "AB", the 26 characters of the type are
        // dropped and only "AB" goes out.
        const std::size_t skip = data_ ? matched_ : 0;
        out.insert(out.end(), held_.begin() + std::ptrdiff_t(skip), held_.end());
        held_.clear();
        held_.shrink_to_fit();
    }
}

void CBodyPrefixTest::Finish(std::vector<std::uint8_t>& out)
{
    if (decided_)
        return;
    DecideIfPossible(true);
    const std::size_t skip = data_ ? matched_ : 0;
    out.insert(out.end(), held_.begin() + std::ptrdiff_t(skip), held_.end());
    held_.clear();
}

void CBodyPrefixTest::DecideIfPossible(bool atEnd)
{
    std::size_t longestMatch = 0;
    for (std::string_view type : kDataContentTypes) {
        if (!AgreesSoFar(held_, type))
            continue;
        // At the end a type that arrived only in part is no match: a body of just
        // "application/x-map" is written out whole and is not data.
        if (held_.size() >= type.size())
            longestMatch = std::max(longestMatch, type.size());
        else if (!atEnd)
            return; // this type may still arrive whole
    }
    decided_ = true;
    data_ = longestMatch > 0;
    matched_ = longestMatch;
}
