// The place-search reply reader on arbitrary replies: it must end, keep at most the count asked
// for, and give names of bounded length and finite degrees; the reply file reads as its bytes
// do. A reply written from the input's bytes (ASCII names, degrees in the "C" form) reads back
// place by place: names, with a long one cut to its kept bytes, and every degree exactly.
#include "datasource/place_search.h"
#include "fuzz/mapmodel/fuzz_reply_file.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

bool SameReply(const PlaceSearchReply& a, const PlaceSearchReply& b)
{
    if (a.places.size() != b.places.size() || a.read != b.read || a.stopped != b.stopped)
        return false;
    for (std::size_t i = 0; i < a.places.size(); ++i) {
        const PlaceSearchResult& p = a.places[i];
        const PlaceSearchResult& q = b.places[i];
        if (p.name != q.name || std::memcmp(&p.south, &q.south, 4 * sizeof(double)) != 0)
            return false;
    }
    return true;
}

void CheckArbitraryReply(const std::uint8_t* data, std::size_t size)
{
    const std::size_t maxCount = size ? data[0] % 8 : 0;
    const PlaceSearchReply reply = ReadPlaceSearchReply(std::span(data, size), maxCount);
    Require(reply.places.size() <= maxCount && reply.read == reply.places.size());
    for (const PlaceSearchResult& place : reply.places) {
        // A stored byte is at most three bytes of UTF-8.
        Require(!place.name.empty() && place.name.size() <= 3 * kMaxPlaceNameBytes);
        Require(place.name.find_first_of("\t\n") == std::string::npos);
        for (double degrees : {place.south, place.west, place.north, place.east})
            Require(std::isfinite(degrees));
    }
    bool everyOther = false;
    const PlaceSearchReply filtered = ReadPlaceSearchReply(std::span(data, size), 1000,
        [&](const PlaceSearchResult&, bool&) { return everyOther = !everyOther; });
    Require(filtered.places.size() == (filtered.read + 1) / 2);

    // The program reads replies from their files.
    const fuzzsupport::ReplyFile file(data, size, false);
    const auto fromFile = ReadPlaceSearchReplyFile(file.Name(), maxCount);
    Require(fromFile.has_value() && SameReply(*fromFile, reply));
}

// Takes bytes of the input in turn; zeros once it is used up.
class ByteSource {
public:
    ByteSource(const std::uint8_t* data, std::size_t size)
        : data_(data)
        , size_(size)
    {
    }
    bool Done() const { return at_ >= size_; }
    std::uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

std::string DegreeText(ByteSource& bytes, double& value)
{
    // Within any range of latitudes and longitudes a reader might insist on.
    const int whole = (bytes.Next() << 8 | bytes.Next()) % 179 - 89;
    const int fraction = bytes.Next() << 8 | bytes.Next();
    std::string text = std::to_string(whole) + "." + std::to_string(fraction);
    Require(std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc());
    return text;
}

void CheckWrittenReply(const std::uint8_t* data, std::size_t size)
{
    ByteSource bytes(data, size);
    std::string text = "PLACES\n";
    std::vector<PlaceSearchResult> written;
    while (!bytes.Done() && written.size() < 50) {
        PlaceSearchResult place;
        const std::size_t length = 1 + bytes.Next() % 3 * 140 + bytes.Next() % 40;
        for (std::size_t i = 0; i < length; ++i)
            place.name += static_cast<char>('a' + bytes.Next() % 26);
        text += place.name;
        for (double* degrees : {&place.south, &place.west, &place.north, &place.east})
            text += "\t" + DegreeText(bytes, *degrees);
        text += bytes.Next() % 2 ? "\r\n" : "\n";
        written.push_back(place);
    }
    const auto* begin = reinterpret_cast<const std::uint8_t*>(text.data());
    const fuzzsupport::ReplyFile file(begin, text.size(), false);
    const auto read = ReadPlaceSearchReplyFile(file.Name(), written.size() + 1);
    Require(read.has_value() && read->places.size() == written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        const PlaceSearchResult& got = read->places[i];
        Require(got.name == written[i].name.substr(0, kMaxPlaceNameBytes));
        Require(got.south == written[i].south && got.west == written[i].west);
        Require(got.north == written[i].north && got.east == written[i].east);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CheckArbitraryReply(data, size);
    CheckWrittenReply(data, size);
    return 0;
}
