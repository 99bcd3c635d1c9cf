// Reads a text reply token by token: each token runs up to one of two delimiter bytes (a CR LF
// pair counts as LF). Tokens come back in UTF-8 from the stored code page. A token longer than
// kMaxTextTokenBytes makes the reply unreadable rather than growing without bound.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

inline constexpr std::size_t kMaxTextTokenBytes = 65535;

class CTextTokenReader {
public:
    enum Status {
        kUnreadable = -1, // the file cannot be opened, cannot be read, or holds an overlong token
        kAtEnd = 0, // the file ended; the last token may be partial
        kFirstDelimiter = 1,
        kSecondDelimiter = 2,
    };

    // bufferLength is kept within 1..32767, as callers may pass any value.
    CTextTokenReader(const std::string& fileName, int bufferLength);
    ~CTextTokenReader();
    CTextTokenReader(const CTextTokenReader&) = delete;
    CTextTokenReader& operator=(const CTextTokenReader&) = delete;

    int GetStatus() const { return status_; }
    int GetBufferLength() const { return bufferLength_; }

    // The next token, ended by d1 (tested first) or d2; the status it ended with. After the end
    // or an error the text is emptied and the status returned at once.
    int ReadToken(std::string& text, char d1, char d2);
    // A token read as a decimal integer (leading blanks and a sign allowed, reading stops at the
    // first other character, beyond 32 bits it saturates); 0 for an empty token.
    int ReadInteger(std::int32_t& value, char d1, char d2);

    // Skips the bytes up to and including the delimiter (the rest of a line), whatever their
    // number; the status stays that of a token ended by the first delimiter unless the reply ends.
    int SkipPast(char delimiter);

private:
    // The next byte, a CR before LF read as LF; -1 at the end, -2 on a read error.
    int NextByte();

    std::FILE* file_ = nullptr;
    int status_ = kUnreadable;
    int bufferLength_ = 1;
};
