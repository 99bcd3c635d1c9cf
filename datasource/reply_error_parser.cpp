/*
 * Recognises an error reply by a marker in its first line, turns it into a caption and a message
 * text, and shows them. ShowError calls ParseFile, which loads the bytes and hands them to
 * ParseBytes; that fills values_ from the key=value lines, and GetMessageText looks up its parts
 * there. values_ therefore belongs to the last document parsed and is emptied for each new one.
 * The result is 0 for an error reply, 1 for other content and -1 for an unreadable file.
 */
#include "datasource/reply_error_parser.h"

#include "platform/messages/message_ids.h"
#include "platform/messages/resource_text.h"
#include "platform/text/stored_text.h"

#include <algorithm>
#include <fstream>
#include <vector>

namespace {

constexpr std::string_view kLineJoiner = "\n";

// A decimal integer as the C library reads one: blanks, a sign, digits up to the first other
// character; saturated to 32 bits.
std::int32_t ReadDecimal(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    std::int64_t value = 0;
    // Held at 2147483648 after each digit, so a long run of digits cannot overflow 64 bits; the
    // clamp below makes it 2147483647, or leaves -2147483648 after a minus.
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        value = std::min<std::int64_t>(value * 10 + (text[at] - '0'), std::int64_t(INT32_MAX) + 1);
    value = negative ? -value : value;
    return std::int32_t(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

std::string TrimLineBreaks(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

} // namespace

// The lookup stops at the row whose number is 0, so that row must stay last and new rows go before
// it.
const ReplyErrorMessage g_replyErrorMessages[] = {
    {1000, kMsgServerRequestNotUnderstood}, // request not understood
    {1001, kMsgServerCredentialsRefused}, // credentials not accepted
    {1002, kMsgServerUnknownDataSource}, // unknown data source
    {1003, kMsgServerUnknownTable}, // unknown table
    {1004, kMsgServerStatementRefused}, // statement refused
    {1005, kMsgServerStatementFailed}, // statement failed
    {1006, kMsgServerResultTooLarge}, // result too large
    {1007, kMsgServerUnknownMap}, // unknown map
    {1008, kMsgServerUnknownLayer}, // unknown layer
    {0, 0},
};

int CReplyErrorParser::ParseFile(const std::string& fileName, std::string& caption, std::string& text)
{
    std::ifstream in(fileName, std::ios::binary);
    std::vector<std::uint8_t> bytes(kMaxDocumentBytes);
    if (in)
        in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    // A file shorter than the buffer also sets the fail bit, but together with eof; failure
    // without eof means it could not be opened or read. A longer file is cut at kMaxDocumentBytes.
    if (!in && !in.eof()) {
        values_.clear();
        caption = LoadResourceString(kMsgServerReplyCaption);
        text = FormatResourceString(kMsgReplyFileUnreadable, {fileName});
        return -1;
    }
    bytes.resize(std::size_t(in.gcount()));
    return ParseBytes(bytes, caption, text);
}

int CReplyErrorParser::ParseBytes(
    std::span<const std::uint8_t> bytes, std::string& caption, std::string& text)
{
    values_.clear();
    bytes = bytes.first(std::min(bytes.size(), kMaxDocumentBytes));
    const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The bound keeps a large data file without line feeds from being searched to its end; a
    // marker beyond kMaxFirstLineBytes does not count.
    const std::string_view firstLine = all.substr(0, std::min(all.find('\n'), kMaxFirstLineBytes));
    if (firstLine.find(kErrorReplyMarker) == std::string_view::npos)
        return 1;

    for (std::size_t at = 0; at < all.size();) {
        std::size_t end = std::min(all.find('\n', at), all.size());
        std::string_view line = all.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        at = end + 1;
        // Only the first equals sign divides: a=b=c gives key a and value b=c. A key that comes
        // twice keeps its last value.
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos)
            values_[StoredToUtf8(line.substr(0, equals))] = StoredToUtf8(line.substr(equals + 1));
    }

    const std::string number = Value(kErrorNumberKey);
    caption = TrimLineBreaks(FormatResourceString(kMsgServerErrorCaption, {number, Value(kErrorCaptionKey)}));
    text = TrimLineBreaks(FormatResourceString(
        kMsgServerErrorText, {GetMessageText(ReadDecimal(number)), Value(kErrorDetailKey)}));
    return 0;
}

// The table's text is preferred, then the reply's own message; the extra lines are added to
// either. With neither, a fixed text is returned without extra lines.
std::string CReplyErrorParser::GetMessageText(std::int32_t number) const
{
    std::string text;
    for (const ReplyErrorMessage* row = g_replyErrorMessages; number != 0 && row->number != 0; ++row)
        if (row->number == number) {
            text = LoadResourceString(row->messageId);
            break;
        }
    if (text.empty())
        text = Value(kErrorMessageKey);
    if (text.empty())
        return LoadResourceString(kMsgServerErrorUnexplained);
    const std::string count = Value(kErrorLineCountKey);
    // A missing count reads as 0, and the clamp keeps a negative or huge one from driving the
    // loop.
    const int lines = std::clamp<std::int32_t>(ReadDecimal(count), 0, kMaxExtraLines);
    for (int i = 1; i <= lines; ++i) {
        const std::string line = Value(std::string(kErrorLineKeyPrefix) + std::to_string(i));
        if (!line.empty())
            text += std::string(kLineJoiner) + line;
    }
    return text;
}

int CReplyErrorParser::ShowError(const std::string& fileName, const std::string& caption, MessageIcon icon)
{
    std::string shownCaption, text;
    const int result = ParseFile(fileName, shownCaption, text);
    if (result == 1)
        return result;
    // The caller's caption wins over the parsed one, which is used when the caller gave none.
    if (!caption.empty() || shownCaption.empty())
        shownCaption = caption;
    ShowMessageRequest({result == 0 ? kMsgServerErrorCaption : kMsgReplyFileUnreadable, text,
        MessageButtons::kOk, icon, shownCaption});
    return result;
}

std::string CReplyErrorParser::Value(std::string_view key) const
{
    // find leaves the map unchanged, and a missing key reads the same as one with an empty value.
    auto found = values_.find(std::string(key));
    return found == values_.end() ? std::string() : found->second;
}
