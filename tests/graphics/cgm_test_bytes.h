// Builds CGM binary byte streams by hand for reader tests: element headers in short and long
// form, partitions, and big-endian parameter encodings.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace cgmtest {

using Bytes = std::vector<uint8_t>;

// A file of tests/fixtures/cgm (the shared helper's fixture folder is not set in its library).
inline std::filesystem::path CgmFixture(const std::string& name)
{
    return std::filesystem::path(MAPDESK_FIXTURES) / "cgm" / name;
}

inline Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline Bytes I8(int v)
{
    return {uint8_t(v)};
}

inline Bytes I16(int v)
{
    return {uint8_t(v >> 8), uint8_t(v)};
}

inline Bytes I24(int v)
{
    return {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

inline Bytes I32(int64_t v)
{
    return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

inline Bytes F32(float v)
{
    return I32(std::bit_cast<uint32_t>(v));
}

inline Bytes F64(double v)
{
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    return Join({I32(int64_t(bits >> 32)), I32(int64_t(bits & 0xFFFFFFFF))});
}

inline Bytes Points16(std::initializer_list<int> coordinates)
{
    Bytes out;
    for (int c : coordinates) {
        const Bytes b = I16(c);
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

// A string parameter in the short form (up to 254 bytes) or the long form.
inline Bytes Str(std::string_view text)
{
    Bytes out;
    if (text.size() < 255) {
        out.push_back(uint8_t(text.size()));
    } else {
        out.push_back(255);
        const Bytes length = I16(int(text.size()));
        out.insert(out.end(), length.begin(), length.end());
    }
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

inline void AppendWord(Bytes* out, unsigned word)
{
    out->push_back(uint8_t(word >> 8));
    out->push_back(uint8_t(word));
}

inline void AppendPadded(Bytes* out, const uint8_t* data, size_t length)
{
    out->insert(out->end(), data, data + length);
    if (length & 1)
        out->push_back(0);
}

// One element: the short form up to 30 bytes, else the long form in partitions.
inline Bytes Element(int elementClass, int id, const Bytes& parameters = {}, size_t partition = 32766)
{
    Bytes out;
    const unsigned head = unsigned(elementClass) << 12 | unsigned(id) << 5;
    if (parameters.size() <= 30) {
        AppendWord(&out, head | unsigned(parameters.size()));
        AppendPadded(&out, parameters.data(), parameters.size());
        return out;
    }
    AppendWord(&out, head | 31);
    for (size_t done = 0; done < parameters.size();) {
        const size_t n = std::min(partition, parameters.size() - done);
        const bool more = done + n < parameters.size();
        AppendWord(&out, (more ? 0x8000u : 0u) | unsigned(n));
        AppendPadded(&out, parameters.data() + done, n);
        done += n;
    }
    return out;
}

} // namespace cgmtest
