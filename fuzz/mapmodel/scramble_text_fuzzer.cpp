// The scrambler's text form from arbitrary bytes: a text is either refused or unscrambles to
// bytes that scramble back to it (in lowercase); any bytes scramble and unscramble unchanged.
#include "mapmodel/scramble_text.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::size_t keyLength = data[0] % 16;
    if (keyLength >= size)
        return 0;
    std::string key(reinterpret_cast<const char*>(data + 1), keyLength);
    std::string text(reinterpret_cast<const char*>(data + 1 + keyLength), size - 1 - keyLength);

    if (auto plain = UnscrambleHex(text, key)) {
        std::string lower = text;
        for (auto& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ScrambleToHex(*plain, key) != lower)
            abort();
    }
    std::string stored = ScrambleToHex(text, key);
    if (stored.size() != 2 * text.size() || UnscrambleHex(stored, key) != text)
        abort();
    return 0;
}
