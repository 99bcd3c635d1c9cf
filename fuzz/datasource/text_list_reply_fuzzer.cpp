// The text-list readers on arbitrary replies: the four record kinds, and the token reader with
// delimiters the input chooses. Every reader must end, and no record may hold a TAB or a line
// end of the reply. The token reader gives the tokens an independent split of the bytes gives,
// whatever buffer length it is made with, and refuses a token past its limit (the run's input
// length reaches it).
#include "datasource/protocol/text_list_reply.h"
#include "datasource/protocol/text_token_reader.h"
#include "fuzz/mapmodel/fuzz_reply_file.h"

#include <algorithm>
#include <span>
#include <vector>

namespace {

void CheckName(const std::string& name)
{
    if (name.find_first_of("\t\n") != std::string::npos)
        abort();
}

void CheckRecords(const fuzzsupport::ReplyFile& reply)
{
    if (auto names = ReadQualifiedNames(reply.Name()))
        for (const std::string& name : *names)
            if (name.find('\\') == std::string::npos || name.find('\n') != std::string::npos)
                abort();
    for (DataRequestKind kind : {DataRequestKind::kDataSources, DataRequestKind::kTables})
        if (auto names = ReadNameList(reply.Name(), kind))
            for (const std::string& name : *names)
                if (name.empty() || name.find('\n') != std::string::npos)
                    abort();
    if (auto columns = ReadColumnListing(reply.Name()))
        for (const CCatalogListingRecord& column : *columns) {
            CheckName(column.name);
            CheckName(column.typeName);
            if (column.name.empty())
                abort();
        }
}

// Every kind of read in turn until the end: each read takes at least one byte, so one more than
// there are bytes finds the end.
void CheckMixedReads(const fuzzsupport::ReplyFile& reply, const uint8_t* data, size_t size)
{
    CTextTokenReader reader(reply.Name(), size ? data[0] * 200 : 0);
    const char d1 = size > 1 ? static_cast<char>(data[1]) : '\t';
    const char d2 = size > 2 ? static_cast<char>(data[2]) : '\n';
    std::string token;
    std::int32_t value = 0;
    for (std::size_t i = 0; i <= size + 1; ++i) {
        const int status = i % 3 == 0 ? reader.ReadInteger(value, d1, d2)
            : i % 3 == 1              ? reader.ReadToken(token, d1, d2)
                                      : reader.SkipPast(d2);
        if (status <= 0)
            break;
    }
    if (reader.GetStatus() > 0)
        abort();
}

struct Token {
    std::string text;
    int status;
};

// The reply split at the delimiters by hand: a CR before LF is dropped, the last piece ends with
// the end of the file, a piece longer than the limit makes the reply unreadable.
std::vector<Token> SplitByHand(std::span<const uint8_t> bytes, char d1, char d2)
{
    std::vector<Token> tokens;
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char c = static_cast<char>(bytes[i]);
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        if (c == d1 || c == d2) {
            tokens.push_back(
                {text, c == d1 ? CTextTokenReader::kFirstDelimiter : CTextTokenReader::kSecondDelimiter});
            text.clear();
            continue;
        }
        text += c;
        if (text.size() > kMaxTextTokenBytes) {
            tokens.push_back({"", CTextTokenReader::kUnreadable});
            return tokens;
        }
    }
    tokens.push_back({text, CTextTokenReader::kAtEnd});
    return tokens;
}

std::vector<Token> ReadTokens(const fuzzsupport::ReplyFile& reply, int bufferLength, char d1, char d2)
{
    CTextTokenReader reader(reply.Name(), bufferLength);
    std::vector<Token> tokens;
    for (;;) {
        Token token;
        token.status = reader.ReadToken(token.text, d1, d2);
        tokens.push_back(token);
        if (token.status <= 0)
            return tokens;
    }
}

void CheckTokens(const fuzzsupport::ReplyFile& reply, const uint8_t* data, size_t size)
{
    if (size < 3)
        return;
    const char d1 = static_cast<char>(data[1]);
    const char d2 = static_cast<char>(data[2]);
    if (d1 == '\r' || d2 == '\r')
        return; // a CR before LF belongs to the line end, not to a token
    const std::vector<Token> byHand = SplitByHand(std::span(data, size), d1, d2);
    const std::vector<Token> read = ReadTokens(reply, data[0] * 131 + 1, d1, d2);
    const std::vector<Token> readOneByOne = ReadTokens(reply, 1, d1, d2);
    // Tokens come back converted from the stored code page; ASCII stays as it is.
    const bool ascii = std::all_of(data, data + size, [](uint8_t b) { return b < 0x80; });
    if (read.size() != byHand.size() || readOneByOne.size() != read.size())
        abort();
    for (std::size_t i = 0; i < read.size(); ++i) {
        if (read[i].status != byHand[i].status || readOneByOne[i].status != read[i].status)
            abort();
        if (readOneByOne[i].text != read[i].text)
            abort();
        if (ascii && read[i].status != CTextTokenReader::kUnreadable && read[i].text != byHand[i].text)
            abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::ReplyFile reply(data, size);
    CheckRecords(reply);
    CheckMixedReads(reply, data, size);
    CheckTokens(reply, data, size);
    return 0;
}
