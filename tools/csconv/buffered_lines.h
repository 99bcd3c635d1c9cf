// Lines in and out of a stdio stream through large buffers: the per-line cost of getline and
// iostreams was most of csconv's time on large inputs.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// Reads lines separated by '\n'; a last line without one is a line too.
class CLineReader {
public:
    explicit CLineReader(std::FILE* stream);

    // The next line without its '\n', valid until the next call; false at the end or on a read
    // error (Failed tells which).
    bool Next(std::string_view& line);
    bool Failed() const { return m_failed; }

private:
    bool Fill();

    std::FILE* m_stream;
    std::vector<char> m_buffer;
    std::size_t m_begin = 0; // first unread byte
    std::size_t m_end = 0; // end of the bytes read
    bool m_eof = false;
    bool m_failed = false;
};

// Collects output and writes it in large blocks.
class CLineWriter {
public:
    explicit CLineWriter(std::FILE* stream);
    ~CLineWriter();
    CLineWriter(const CLineWriter&) = delete;
    CLineWriter& operator=(const CLineWriter&) = delete;

    void Append(std::string_view text);
    void Append(char c) { m_buffer.push_back(c); }
    // Writes what is collected after a full block; false once a write has failed.
    bool EndLine();
    // Writes everything and flushes the stream; false when any write failed.
    bool Flush();

private:
    std::FILE* m_stream;
    std::string m_buffer;
    bool m_failed = false;
};
