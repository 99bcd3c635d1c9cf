/*
 * Splits a stdio stream into lines and gathers output lines into blocks, so that most lines cost
 * no stdio call. Next searches the buffered bytes for a newline and calls Fill when it finds none;
 * the views it returns point into the buffer that Fill shifts and may reallocate. On the output
 * side, EndLine and Flush share a failure flag that stays set once a write has failed.
 */
#include "tools/csconv/buffered_lines.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kBlockSize = 1 << 16;

} // namespace

CLineReader::CLineReader(std::FILE* stream)
    : m_stream(stream)
    , m_buffer(kBlockSize)
{
}

// Moves the unread bytes to the front (growing the buffer for a line longer than it) and reads
// more after them; false when nothing more came.
bool CLineReader::Fill()
{
    if (m_eof) {
        return false;
    }
    const std::size_t unread = m_end - m_begin;
    std::memmove(m_buffer.data(), m_buffer.data() + m_begin, unread);
    m_begin = 0;
    m_end = unread;
    // Still full after the move means that one unfinished line takes the whole buffer, so it
    // doubles: 65536 bytes become 131072.
    if (m_end == m_buffer.size()) {
        m_buffer.resize(m_buffer.size() * 2);
    }
    const std::size_t got = std::fread(m_buffer.data() + m_end, 1, m_buffer.size() - m_end, m_stream);
    m_end += got;
    // Only a read of zero bytes ends the input; a short read is used as it is.
    if (got == 0) {
        m_eof = true;
        m_failed = std::ferror(m_stream) != 0;
        return false;
    }
    return true;
}

bool CLineReader::Next(std::string_view& line)
{
    std::size_t searched = m_begin;
    for (;;) {
        const char* start = m_buffer.data() + searched;
        const void* newline = std::memchr(start, '\n', m_end - searched);
        if (newline) {
            const std::size_t at
                = static_cast<std::size_t>(static_cast<const char*>(newline) - m_buffer.data());
            line = std::string_view(m_buffer.data() + m_begin, at - m_begin);
            m_begin = at + 1;
            return true;
        }
        // Taken before Fill changes m_begin. These bytes hold no newline, so the search resumes
        // behind them: with 300 unread bytes it goes on at index 300.
        const std::size_t offset = m_end - m_begin;
        if (!Fill()) {
            // After a read error the unfinished line is withheld, since its end may be missing.
            if (m_end > m_begin && !m_failed) {
                line = std::string_view(m_buffer.data() + m_begin, m_end - m_begin);
                m_begin = m_end;
                return true;
            }
            return false;
        }
        searched = offset; // Fill moved the unread bytes to the front
    }
}

CLineWriter::CLineWriter(std::FILE* stream)
    : m_stream(stream)
{
    // A line is appended before the size is tested, so the buffer can pass the block size; the
    // extra room spares a reallocation for lines up to about 1024 characters.
    m_buffer.reserve(kBlockSize + 1024);
}

CLineWriter::~CLineWriter()
{
    // The result is lost here, so a caller that must know about failures calls Flush itself first.
    Flush();
}

void CLineWriter::Append(std::string_view text)
{
    m_buffer.append(text);
}

bool CLineWriter::EndLine()
{
    m_buffer.push_back('\n');
    if (m_buffer.size() >= kBlockSize) {
        // After a failure nothing more is written, but the buffer is still emptied and cannot grow
        // without end.
        m_failed = m_failed || std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_stream) != m_buffer.size();
        m_buffer.clear();
    }
    return !m_failed;
}

bool CLineWriter::Flush()
{
    if (!m_buffer.empty()) {
        m_failed = m_failed || std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_stream) != m_buffer.size();
        m_buffer.clear();
    }
    // fflush stands first so that it runs even after an earlier failure.
    m_failed = std::fflush(m_stream) != 0 || m_failed;
    return !m_failed;
}
