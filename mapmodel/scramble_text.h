// The keyed scrambler of stored passwords and credentials, with a hexadecimal text form: n plain
// bytes become 2n lowercase hexadecimal digits. It works on stored bytes (the stored code page).
// This is obfuscation keyed by public version texts, not protection.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// With a non-empty plain text: writes its stored form into stored and returns nullptr. With an
// empty plain text: unscrambles stored into plain and returns &plain (an empty stored text gives
// an empty plain text). The key's bytes are used cyclically; an empty key acts as one zero byte.
// Throws CStorageException 4 when stored is not an even number of hexadecimal digits.
std::string* ScrambleText(std::string& plain, std::string& stored, std::string_view key);

// The two directions on their own.
std::string ScrambleToHex(std::string_view plain, std::string_view key);
std::optional<std::string> UnscrambleHex(std::string_view stored, std::string_view key);

// Appends each byte as two lowercase hexadecimal digits of its unsigned value.
void BytesToHex(const std::uint8_t* bytes, std::size_t count, std::string& out);
