// The three dictionary files: where they are, how one is opened and checked, how a record is
// found by key (binary search for the first record with an equal key) and brought into
// usable form (scramble byte, byte order). Every lookup opens its file anew and closes it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

inline constexpr const char* kCoordinateSystemDictionaryName = "coordsys.dic";
inline constexpr const char* kEllipsoidDictionaryName = "ellipsoid.dic";
inline constexpr const char* kDatumDictionaryName = "datum.dic";
// The list file of the coordinate-system picker, beside the dictionaries.
inline constexpr const char* kCoordinateSystemListName = "coordsys.ini";

inline constexpr int kDictionaryDirectorySize = 256;
inline constexpr int kMaximumKeyLength = 16;

// Takes dir as the dictionary directory when the coordinate-system dictionary exists there;
// otherwise (or when the path would not fit) the current directory stays.
void SetDictionaryDirectory(const char* dir);
// The accepted directory with its trailing separator; empty (the current directory) until one is.
std::string DictionaryDirectory();

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using DictionaryFile = std::unique_ptr<std::FILE, FileCloser>;

// Opened for reading and checked for its magic number; none after a reported failure.
DictionaryFile OpenCoordinateSystemDictionary();
DictionaryFile OpenEllipsoidDictionary();
DictionaryFile OpenDatumDictionary();

// Trims, upper-cases and checks a key in place (key holds at least size bytes, terminated);
// 0 valid, -1 invalid (reported as 118).
int ValidateKeyName(char* key);

// How one record kind is compared and converted.
struct RecordKind {
    std::size_t size;
    std::size_t scrambleOffset;
    const char* layout;
};
extern const RecordKind kCoordinateSystemRecordKind;
extern const RecordKind kEllipsoidRecordKind;
extern const RecordKind kDatumRecordKind;

// Compares the keys (first 24 bytes, each unscrambled with its own record's scramble byte) of
// two records of a kind as unsigned bytes: negative when a's key sorts before b's.
int CompareRecordKeys(const RecordKind& kind, const unsigned char* a, const unsigned char* b);
int CompareCoordinateSystemKeys(const unsigned char* a, const unsigned char* b);
int CompareEllipsoidKeys(const unsigned char* a, const unsigned char* b);
int CompareDatumKeys(const unsigned char* a, const unsigned char* b);

// Binary search of the records between start (negative: the current position) and end (0 or
// less: the end of the file) for searchKey. 1 found, with the file at the first equal record;
// 0 not found, with the file where the key would go; -1 error (reported).
int BinarySearchRecordFile(
    std::FILE* file, long long start, long long end, const RecordKind& kind, const unsigned char* searchKey);

// Reads one record at the file's position, unscrambles it and brings it to host byte order.
// 1 read, 0 end of file, -1 error (reported).
int ReadDictionaryRecord(std::FILE* file, const RecordKind& kind, unsigned char* record);

// Reverses the numbers of a record on a big-endian host, by its layout descriptor. 0 nothing to
// do, 1 converted, -1 unsupported byte order (reported).
int SwapRecordByteOrder(unsigned char* record, std::size_t size, const char* layout);

// Reverses the numbers as SwapRecordByteOrder does on a big-endian host, whatever the host.
void ReverseRecordNumbers(unsigned char* record, std::size_t size, const char* layout);

// Undoes the scramble with running value start over count bytes.
void UnscrambleBytes(unsigned char* bytes, std::size_t count, unsigned char start);
