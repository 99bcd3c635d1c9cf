/*
 * Scrambles text by XOR with a key byte, a position term and the preceding plain byte, and carries
 * the result as hexadecimal digits. ScrambleToHex transforms first and then encodes; UnscrambleHex
 * decodes first and then transforms. ScrambleText picks the direction by whether plain is empty.
 * Stored texts depend on the constants and the key, so changing either makes existing ones
 * unreadable.
 */
#include "mapmodel/scramble_text.h"

#include "mapmodel/storage_exception.h"

namespace {

constexpr std::uint8_t kStartValue = 0x5A;

// The fixed term of position i.
std::uint8_t PositionTerm(std::size_t i)
{
    // Wraps modulo 256: position 7 gives 203 + 71 = 274, stored as 18.
    return static_cast<std::uint8_t>(i * 29 + 0x47);
}

// Both directions chain on the plain byte: out(i) = k XOR t(i) XOR c XOR in(i), and c becomes
// the plain byte (the input when scrambling, the output when unscrambling).
std::string Transform(std::string_view in, std::string_view key, bool scrambling)
{
    const std::string_view zeroKey("\0", 1);
    if (key.empty())
        key = zeroKey;
    std::string out(in.size(), '\0');
    std::uint8_t chain = kStartValue;
    std::size_t j = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        auto inByte = static_cast<std::uint8_t>(in[i]);
        // For key byte 0x32 and input 0x41 at position 0: 0x32 ^ 0x47 ^ 0x5A = 0x2F, and 0x2F ^
        // 0x41 = 0x6E. Unscrambling 0x6E with the same 0x2F returns 0x41.
        auto outByte
            = static_cast<std::uint8_t>(static_cast<std::uint8_t>(key[j]) ^ PositionTerm(i) ^ chain ^ inByte);
        out[i] = static_cast<char>(outByte);
        // Both directions must chain on the same plain byte, or every byte after the first would
        // come out wrong.
        chain = scrambling ? inByte : outByte;
        j = j + 1 == key.size() ? 0 : j + 1;
    }
    return out;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

void BytesToHex(const std::uint8_t* bytes, std::size_t count, std::string& out)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    out.reserve(out.size() + 2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        // The bytes must be unsigned: a negative char would give an index outside the table.
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
}

std::string ScrambleToHex(std::string_view plain, std::string_view key)
{
    std::string scrambled = Transform(plain, key, true);
    std::string hex;
    BytesToHex(reinterpret_cast<const std::uint8_t*>(scrambled.data()), scrambled.size(), hex);
    return hex;
}

std::optional<std::string> UnscrambleHex(std::string_view stored, std::string_view key)
{
    if (stored.size() % 2 != 0)
        return std::nullopt;
    std::string bytes(stored.size() / 2, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        int high = HexValue(stored[2 * i]);
        int low = HexValue(stored[2 * i + 1]);
        // HexValue gives -1 for a non-digit; digits of either case are accepted.
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes[i] = static_cast<char>(high * 16 + low);
    }
    return Transform(bytes, key, false);
}

std::string* ScrambleText(std::string& plain, std::string& stored, std::string_view key)
{
    if (!plain.empty()) {
        stored = ScrambleToHex(plain, key);
        return nullptr;
    }
    auto unscrambled = UnscrambleHex(stored, key);
    if (!unscrambled)
        throw CStorageException(CStorageException::kReadFailed);
    // Reached only after a full decode, so plain is still empty when the exception is thrown.
    plain = std::move(*unscrambled);
    return &plain;
}
