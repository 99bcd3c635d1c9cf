// The error-document reader on arbitrary bytes: it must decide and, for a document, give a
// caption and a text of bounded size, never misbehave.
#include "datasource/reply_error_parser.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CReplyErrorParser parser;
    std::string caption = "before", text = "before";
    const int result = parser.ParseBytes(std::span(data, size), caption, text);
    if (result == 1 && (caption != "before" || text != "before"))
        std::abort();
    if (result != 1 && result != 0)
        std::abort();
    // Every text comes from a bounded start of the input, doubled at most by the code page.
    const std::size_t bound = 4 * CReplyErrorParser::kMaxDocumentBytes + 4096;
    if (caption.size() > bound || text.size() > bound * (CReplyErrorParser::kMaxExtraLines + 2))
        std::abort();
    return 0;
}
