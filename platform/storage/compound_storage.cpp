/*
 * Supplies what every implementation of the storage interfaces can share: the name rules, status
 * texts and whole-stream helpers. Names are validated as UTF-8 first and then compared by
 * upper-cased code points, since the decoding steps read the text without checks of their own. The
 * stream helpers use only the abstract interface, work in bounded blocks and report a failure as
 * nullopt.
 */
#include "platform/storage/compound_storage.h"

#include <glib.h>

#include <algorithm>
#include <array>

namespace {

constexpr std::size_t kMaxNameUnits = 31; // 32 UTF-16 units with the terminator

bool ValidUtf8(std::string_view text)
{
    return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
}

// The upper-cased code point at p of a valid UTF-8 text, and p moved past it. ASCII, which
// most names are, is upper-cased here as the Unicode tables have it.
char32_t NextUpperCodePoint(const char*& p)
{
    const auto byte = static_cast<unsigned char>(*p);
    if (byte < 0x80) {
        ++p;
        return byte >= 'a' && byte <= 'z' ? char32_t(byte - 'a' + 'A') : char32_t(byte);
    }
    const char32_t upper = g_unichar_toupper(g_utf8_get_char(p));
    p = g_utf8_next_char(p);
    return upper;
}

// Upper-cased code points of a valid UTF-8 text.
std::u32string UpperCodePoints(std::string_view text)
{
    std::u32string out;
    // The byte count is an upper bound, as each code point takes at least one byte.
    out.reserve(text.size());
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end)
        out.push_back(NextUpperCodePoint(p));
    return out;
}

} // namespace

const char* StorageStatusText(StorageStatus status)
{
    switch (status) {
    case StorageStatus::Ok:
        return "ok";
    case StorageStatus::NotFound:
        return "no such element";
    case StorageStatus::WrongType:
        return "element of the other type";
    case StorageStatus::InvalidName:
        return "invalid element name";
    case StorageStatus::AlreadyExists:
        return "element already created";
    case StorageStatus::ReadOnly:
        return "storage opened for reading";
    case StorageStatus::WriteOnly:
        return "storage created for writing";
    case StorageStatus::Busy:
        return "another stream is open for writing";
    case StorageStatus::NotCompound:
        return "not a compound file";
    case StorageStatus::Failed:
        return "storage error";
    }
    // Reached only by a value outside the enumerators; with no default label, a compiler can warn
    // when a new status has no case.
    return "storage error";
}

bool IsValidStorageName(std::string_view name)
{
    if (name.empty() || !ValidUtf8(name))
        return false;
    std::size_t units = 0;
    const char* p = name.data();
    const char* end = p + name.size();
    while (p < end) {
        gunichar c = g_utf8_get_char(p);
        if (c == '/' || c == '\\' || c == ':' || c == '!' || c == 0)
            return false;
        // A code point above 0xFFFF needs a surrogate pair: 31 plain letters pass, but 16 such
        // characters make 32 units and are refused.
        units += c > 0xFFFF ? 2 : 1;
        p = g_utf8_next_char(p);
    }
    return units <= kMaxNameUnits;
}

std::u32string StorageNameKey(std::string_view utf8Name)
{
    return UpperCodePoints(utf8Name);
}

bool StorageNamesEqual(std::string_view a, std::string_view b)
{
    // Identical bytes settle it before validation, so a name that is not valid UTF-8 still equals
    // itself.
    if (a == b)
        return true;
    if (!ValidUtf8(a) || !ValidUtf8(b))
        return false;
    return UpperCodePoints(a) == UpperCodePoints(b);
}

bool StorageNameHasPrefix(std::string_view name, std::string_view prefix)
{
    if (!ValidUtf8(name) || !ValidUtf8(prefix))
        return false;
    const char* n = name.data();
    const char* nameEnd = n + name.size();
    const char* p = prefix.data();
    const char* prefixEnd = p + prefix.size();
    while (p < prefixEnd)
        if (n >= nameEnd || NextUpperCodePoint(n) != NextUpperCodePoint(p))
            return false;
    return true;
}

std::optional<std::uint64_t> CopyStream(
    CompoundStream& from, CompoundStream& to, std::optional<std::uint64_t> count)
{
    std::array<std::uint8_t, 64 * 1024> block;
    std::uint64_t copied = 0;
    while (!count || copied < *count) {
        std::size_t want = block.size();
        // With a count of 100000 the first read asks for 65536 bytes and the second for 34464.
        if (count)
            want = static_cast<std::size_t>(std::min<std::uint64_t>(want, *count - copied));
        auto got = from.Read(std::span(block.data(), want));
        if (!got)
            return std::nullopt;
        // Running out of input early is not an error: the result is then smaller than count, and a
        // caller that needs them all must compare.
        if (*got == 0)
            break;
        if (!to.Write(std::span(block.data(), *got)))
            return std::nullopt;
        copied += *got;
    }
    return copied;
}

std::optional<std::vector<std::uint8_t>> ReadWholeStream(CompoundStream& stream)
{
    auto size = stream.Size();
    if (!size || !stream.Seek(0, SeekOrigin::Begin))
        return std::nullopt;
    // Read in blocks, so that a size a damaged file claims is not allocated before its bytes
    // turn out to be missing.
    constexpr std::uint64_t kBlock = 1 << 20;
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < *size) {
        std::size_t offset = bytes.size();
        std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, *size - offset));
        bytes.resize(offset + want);
        auto got = stream.Read(std::span(bytes.data() + offset, want));
        // A short read counts as failure here, because Size promised these bytes.
        if (!got || *got != want)
            return std::nullopt;
    }
    return bytes;
}
