/*
 * Splits a file into delimited tokens one byte at a time, with status_ steering the reading. When
 * the file opens, status_ starts as if a delimiter had just been read, and ReadToken and SkipPast
 * go on only while it names a delimiter. Once it says end or unreadable it stays so, which also
 * keeps NextByte from being called on a null file.
 */
#include "datasource/protocol/text_token_reader.h"

#include "mapmodel/integer_scan.h"
#include "platform/text/stored_text.h"

#include <algorithm>
#include <span>

namespace {

constexpr int kMaxBufferLength = 32767;
constexpr int kEndOfFile = -1;
constexpr int kReadError = -2;

} // namespace

CTextTokenReader::CTextTokenReader(const std::string& fileName, int bufferLength)
    : bufferLength_(std::clamp(bufferLength, 1, kMaxBufferLength))
{
    file_ = std::fopen(fileName.c_str(), "rb");
    status_ = file_ ? kFirstDelimiter : kUnreadable;
}

CTextTokenReader::~CTextTokenReader()
{
    if (file_)
        std::fclose(file_);
}

int CTextTokenReader::NextByte()
{
    int c = std::getc(file_);
    if (c == EOF)
        return std::ferror(file_) ? kReadError : kEndOfFile;
    // A CR is dropped only when LF follows; a lone CR is returned as an ordinary byte, and the
    // byte read after it is put back for the next call.
    if (c == '\r') {
        int next = std::getc(file_);
        if (next == '\n')
            return '\n';
        if (next != EOF)
            std::ungetc(next, file_);
        else if (std::ferror(file_))
            return kReadError;
    }
    return c;
}

int CTextTokenReader::ReadToken(std::string& text, char d1, char d2)
{
    text.clear();
    if (status_ != kFirstDelimiter && status_ != kSecondDelimiter)
        return status_;
    std::string stored;
    for (;;) {
        const int c = NextByte();
        if (c == kEndOfFile || c == kReadError) {
            status_ = c == kEndOfFile ? kAtEnd : kUnreadable;
            break;
        }
        if (c == static_cast<unsigned char>(d1)) {
            status_ = kFirstDelimiter;
            break;
        }
        if (c == static_cast<unsigned char>(d2)) {
            status_ = kSecondDelimiter;
            break;
        }
        // Tested before the byte is added, so a token of exactly 65535 stored bytes still passes
        // and one more byte ends the reading.
        if (stored.size() == kMaxTextTokenBytes) {
            status_ = kUnreadable;
            break;
        }
        stored += static_cast<char>(c);
    }
    text = StoredToUtf8(stored);
    return status_;
}

int CTextTokenReader::ReadInteger(std::int32_t& value, char d1, char d2)
{
    std::string token;
    const int status = ReadToken(token, d1, d2);
    std::int32_t scanned = 0;
    // A token that does not scan leaves 0 in value, not its earlier content; the status tells how
    // the token ended, not whether it held a number.
    value = ScanIntegers(token, "%d", std::span(&scanned, 1)) == 1 ? scanned : 0;
    return status;
}

int CTextTokenReader::SkipPast(char delimiter)
{
    while (status_ == kFirstDelimiter || status_ == kSecondDelimiter) {
        const int c = NextByte();
        // Any other byte is skipped.
        if (c == kEndOfFile || c == kReadError)
            status_ = c == kEndOfFile ? kAtEnd : kUnreadable;
        else if (c == static_cast<unsigned char>(delimiter))
            status_ = kFirstDelimiter;
        else
            continue;
        break;
    }
    return status_;
}
