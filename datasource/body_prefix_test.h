// Whether a reply is data for the caller: a body that begins with one of the data content types
// (the prefix form of servers that cannot set the content type) is data, and the type text is
// not part of it; otherwise the reply's Content-Type decides. The start of the body is held back
// until the longest type could have arrived, so the test does not depend on how the network cuts
// the body into blocks, and each type is compared, and stripped, over its own length.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The three content types of the data servers' replies: binary data (maps, layers, result sets,
// attachments), text lists and error documents. Shared with tools/dataserver/protocol.py.
inline constexpr std::array<std::string_view, 3> kDataContentTypes = {
    "application/x-mapdesk-data",
    "application/x-mapdesk-list",
    "application/x-mapdesk-fail",
};

// Whether a Content-Type value begins with one of the data types (parameters may follow).
bool IsDataContentType(std::string_view contentType);

class CBodyPrefixTest {
public:
    // Takes the next bytes of the body and appends to out what may be written from them.
    void Feed(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& out);
    // The body has ended: appends what was still held back.
    void Finish(std::vector<std::uint8_t>& out);

    bool IsDecided() const { return decided_; }
    // The body began with a data type (decided only).
    bool IsData() const { return data_; }

private:
    // Decides when no type can still match more bytes than are held, or at the end.
    void DecideIfPossible(bool atEnd);

    std::vector<std::uint8_t> held_;
    bool decided_ = false;
    bool data_ = false;
    std::size_t matched_ = 0; // the length of the type the body began with
};
