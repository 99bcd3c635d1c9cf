// Error documents: the short text a data server sends in place of data when it cannot answer.
// Its first line holds the marker; every line of the form key=value sets a value. The parser
// reads a bounded start of the file only, so a large reply that is data costs no more than that.
#pragma once

#include "platform/messages/message_sink.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

// Shared with the data servers (tools/dataserver/protocol.py).
inline constexpr std::string_view kErrorReplyMarker = "[MapDesk data server error]";
inline constexpr std::string_view kErrorNumberKey = "ErrorNumber";
inline constexpr std::string_view kErrorMessageKey = "ErrorMessage";
inline constexpr std::string_view kErrorDetailKey = "ErrorDetail";
inline constexpr std::string_view kErrorCaptionKey = "ErrorCaption";
inline constexpr std::string_view kErrorLineCountKey = "LineCount";
inline constexpr std::string_view kErrorLineKeyPrefix = "Line"; // Line1 ... LineN

// The error numbers of the data servers that have words of our own, ended by a zero row.
struct ReplyErrorMessage {
    std::int32_t number;
    int messageId;
};
extern const ReplyErrorMessage g_replyErrorMessages[];

class CReplyErrorParser {
public:
    // An error document is read up to this size; its first line up to kMaxFirstLineBytes.
    static constexpr std::size_t kMaxDocumentBytes = 64 * 1024;
    static constexpr std::size_t kMaxFirstLineBytes = 1024;
    // Extra lines beyond this many are not looked up.
    static constexpr int kMaxExtraLines = 100;

    // 1: the file is no error document (caption and text untouched); 0: it is one; -1: it
    // cannot be read. With 0 and -1 caption and text are set.
    int ParseFile(const std::string& fileName, std::string& caption, std::string& text);
    // The same over the start of a file's bytes.
    int ParseBytes(std::span<const std::uint8_t> bytes, std::string& caption, std::string& text);

    // The message of the parsed document for its error number.
    std::string GetMessageText(std::int32_t number) const;

    // Parses the file and, unless it is no error document, shows its message; a caption given
    // here wins over the document's unless it is empty. Returns what ParseFile returned.
    int ShowError(const std::string& fileName, const std::string& caption = {},
        MessageIcon icon = MessageIcon::kExclamation);

private:
    std::string Value(std::string_view key) const;

    std::unordered_map<std::string, std::string> values_;
};
