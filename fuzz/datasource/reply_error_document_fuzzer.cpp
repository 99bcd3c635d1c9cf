// The error-document reader on arbitrary bytes: it must decide and, for a document, give a
// caption and a text of bounded size, never misbehave; a first line that holds the marker is a
// document. A document written from the input's bytes is recognised and its message, detail
// and numbered lines all reach the text.
#include "datasource/reply_error_parser.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckArbitraryBytes(const std::uint8_t* data, std::size_t size)
{
    CReplyErrorParser parser;
    std::string caption = "before", text = "before";
    const int result = parser.ParseBytes(std::span(data, size), caption, text);
    Require(result == 1 || result == 0);
    if (result == 1)
        Require(caption == "before" && text == "before");
    // Every text comes from a bounded start of the input, doubled at most by the code page.
    const std::size_t bound = 4 * CReplyErrorParser::kMaxDocumentBytes + 4096;
    Require(caption.size() <= bound && text.size() <= bound * (CReplyErrorParser::kMaxExtraLines + 2));
    // The marker anywhere in the (bounded) first line makes a document.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string_view firstLine = bytes.substr(0, bytes.find('\n'));
    if (firstLine.size() <= CReplyErrorParser::kMaxFirstLineBytes
        && firstLine.find(kErrorReplyMarker) != std::string_view::npos)
        Require(result == 0);
}

// Printable ASCII without '=' from the input's bytes, at least one character.
std::string Words(const std::uint8_t*& data, const std::uint8_t* end, std::size_t length)
{
    std::string words = "w";
    for (; data < end && words.size() < length; ++data) {
        const char c = static_cast<char>(' ' + *data % 95);
        if (c != '=')
            words += c;
    }
    return words;
}

void CheckWrittenDocument(const std::uint8_t* data, std::size_t size)
{
    const std::uint8_t* at = data;
    const std::uint8_t* end = data + size;
    const std::string before = Words(at, end, 20);
    const std::string message = Words(at, end, 60);
    const std::string detail = Words(at, end, 40);
    const std::string first = Words(at, end, 30);
    const std::string second = Words(at, end, 30);
    // No number: the server's own message is the text.
    const std::string document = before + std::string(kErrorReplyMarker) + "\n"
        + std::string(kErrorMessageKey) + "=" + message + "\r\n" + std::string(kErrorDetailKey) + "=" + detail
        + "\n" + std::string(kErrorLineCountKey) + "=2\n" + std::string(kErrorLineKeyPrefix) + "1=" + first
        + "\n" + std::string(kErrorLineKeyPrefix) + "2=" + second;
    CReplyErrorParser parser;
    std::string caption, text;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(document.data());
    Require(parser.ParseBytes(std::span(bytes, document.size()), caption, text) == 0);
    for (const std::string& part : {message, detail, first, second})
        Require(text.find(part) != std::string::npos);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CheckArbitraryBytes(data, size);
    CheckWrittenDocument(data, size);
    return 0;
}
