// Reads binary reply files of data servers field by field, most significant byte first, with
// the string rule of stored records. A reply in the compressed-file form is expanded into a
// registered temporary file first (through the main frame). Reads past the end give the
// failure values: 0, or 0.0 for reals.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class CBigEndianFileReader {
public:
    // Opens nothing while the program closes (no main frame).
    explicit CBigEndianFileReader(const std::string& fileName);
    ~CBigEndianFileReader();
    CBigEndianFileReader(const CBigEndianFileReader&) = delete;
    CBigEndianFileReader& operator=(const CBigEndianFileReader&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    // The file actually read: the expanded copy, or the named file itself.
    const std::string& GetReadFileName() const { return readName_; }

    int ReadChar();
    int ReadByte();
    // Without sign extension (0-65535); callers that need a signed value convert.
    std::int32_t ReadUInt16();
    std::int32_t ReadInt16();
    std::uint32_t ReadUInt32();
    std::int32_t ReadInt32();
    double ReadFloat();
    double ReadDouble();
    // Reads a string (stored code page, converted to UTF-8) into text and returns the number of
    // stored bytes read; 0 when not even the length byte could be read.
    int ReadString(std::string& text);

    // True once a read found fewer bytes than it needed (the file ended, or it is not open).
    bool HasReadPastEnd() const { return readPastEnd_; }
    // The bytes between the read position and the end of the file; 0 when it is not open.
    std::uint64_t RemainingBytes() const;

private:
    // Reads count bytes into the value buffer; false unless all of them were read.
    bool Fill(int count);
    std::uint64_t BufferValue(int count) const;

    std::FILE* file_ = nullptr;
    std::string readName_;
    std::uint8_t buffer_[8] = {};
    bool readPastEnd_ = false;
};
