/*
 * Opens the three dictionary files, finds records in them by key and turns stored records into
 * usable ones. A dictionary is a 4-byte magic number followed by fixed-size records, which must be
 * sorted by their unscrambled keys for the binary search to work. A RecordKind tells the shared
 * routines a record's size, where its scramble byte lies and how its fields are laid out. A lookup
 * opens the file, calls BinarySearchRecordFile and then ReadDictionaryRecord at the position the
 * search left. The accepted directory is one global value that each open reads.
 */
#include "coordsys/dictionary_file.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "coordsys/dictionary_records.h"
#include "coordsys/projection_error.h"
#include "coordsys/text_routines.h"

// Size and offset follow the struct, but the layout is separate text and must add up to the same
// size: here 216 bytes before the parameters, 34 doubles (272 bytes) and 232 bytes after them make
// 720.
const RecordKind kCoordinateSystemRecordKind = {sizeof(CoordinateSystemDefinition),
    offsetof(CoordinateSystemDefinition, scramble), kCoordinateSystemLayout};
const RecordKind kEllipsoidRecordKind
    = {sizeof(EllipsoidDefinition), offsetof(EllipsoidDefinition, scramble), kEllipsoidLayout};
const RecordKind kDatumRecordKind
    = {sizeof(DatumDefinition), offsetof(DatumDefinition, scramble), kDatumLayout};

namespace {

constexpr std::size_t kKeyBytes = 24;
constexpr std::string_view kKeyPunctuation = "_-.:";

// The directory with its trailing separator; the file name goes after it.
char g_dictionaryDirectory[kDictionaryDirectorySize] = {};

// On success the file stands just after the magic number, at the first record. A file with a wrong
// magic number is closed as its handle goes out of scope.
DictionaryFile OpenDictionary(const char* name, std::uint32_t magic, int openError, int magicError)
{
    const std::string path = std::string(FieldText(g_dictionaryDirectory)) + name;
    DictionaryFile file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        SetErrorName(path);
        ReportProjectionError(openError);
        return nullptr;
    }
    unsigned char bytes[4];
    const bool read = std::fread(bytes, 1, 4, file.get()) == 4;
    // Put together byte by byte, so that the little-endian value comes out alike on any host: the
    // bytes 0C 00 0D 80 give 0x800D000C.
    const std::uint32_t value = static_cast<std::uint32_t>(bytes[0])
        | static_cast<std::uint32_t>(bytes[1]) << 8 | static_cast<std::uint32_t>(bytes[2]) << 16
        | static_cast<std::uint32_t>(bytes[3]) << 24;
    if (!read || value != magic) {
        SetErrorName(path);
        ReportProjectionError(magicError);
        return nullptr;
    }
    return file;
}

// Lower-case letters are not accepted; ValidateKeyName converts them before it asks.
bool IsKeyCharacter(unsigned char c)
{
    return std::isupper(c) || std::isdigit(c)
        || kKeyPunctuation.find(static_cast<char>(c)) != std::string_view::npos;
}

enum class RecordRead { whole, failed, incomplete };

RecordRead ReadRecordAt(std::FILE* file, long long offset, std::size_t size, unsigned char* record)
{
    if (fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0) {
        return RecordRead::failed;
    }
    const std::size_t count = std::fread(record, 1, size, file);
    if (count == size) {
        return RecordRead::whole;
    }
    // A short count without a stream error means that the file ended before the record was
    // complete.
    return std::ferror(file) ? RecordRead::failed : RecordRead::incomplete;
}

bool ReportRead(RecordRead result)
{
    if (result == RecordRead::failed) {
        ReportProjectionError(kErrorDictionaryRead);
    } else if (result == RecordRead::incomplete) {
        ReportProjectionError(kErrorIncompleteRecord);
    }
    return result == RecordRead::whole;
}

// Walks a layout descriptor, calling visit(offset, width) for every field; stops at the
// record's end whatever the descriptor says.
template <class Visit> void WalkLayout(std::size_t size, const char* layout, Visit visit)
{
    std::size_t offset = 0;
    for (const char* p = layout; *p != '\0' && offset < size;) {
        std::size_t count = 0;
        bool hasCount = false;
        while (std::isdigit(static_cast<unsigned char>(*p))) {
            // The cap keeps a long run of digits from overflowing. It loses nothing, since a field
            // takes at least one byte and no more than size fields can fit.
            count = std::min<std::size_t>(count * 10 + static_cast<std::size_t>(*p - '0'), size);
            hasCount = true;
            ++p;
        }
        if (*p == '\0') {
            break;
        }
        if (!hasCount) {
            count = 1;
        }
        const char type = *p++;
        const std::size_t width = type == 'd' ? 8 : (type == 'f' || type == 'l') ? 4 : type == 's' ? 2 : 1;
        // In a coordinate system "24d" starts at offset 216, visits 216, 224 and so on to 400, and
        // leaves the offset at 408. A field that would cross the record's end is not visited.
        for (std::size_t i = 0; i < count && offset + width <= size; ++i, offset += width) {
            visit(offset, width);
        }
    }
}

} // namespace

void SetDictionaryDirectory(const char* dir)
{
    std::string directory = dir ? dir : "";
    // An empty directory must stay empty to mean the current one; a '/' added to it would name the
    // root.
    if (!directory.empty() && directory.back() != '/') {
        directory += '/';
    }
    // The terminator needs a byte too, so at most 255 characters are accepted, separator included.
    if (directory.size() >= kDictionaryDirectorySize) {
        return;
    }
    std::error_code error;
    // With the error_code argument a file-system error gives false instead of an exception, so
    // such a directory is refused as well.
    if (!std::filesystem::exists(directory + kCoordinateSystemDictionaryName, error)) {
        return;
    }
    CopyBounded(g_dictionaryDirectory, directory, kDictionaryDirectorySize);
}

std::string DictionaryDirectory()
{
    return std::string(FieldText(g_dictionaryDirectory));
}

DictionaryFile OpenCoordinateSystemDictionary()
{
    return OpenDictionary(kCoordinateSystemDictionaryName, kCoordinateSystemMagic,
        kErrorCoordinateSystemDictionaryOpen, kErrorCoordinateSystemDictionaryMagic);
}

DictionaryFile OpenEllipsoidDictionary()
{
    return OpenDictionary(kEllipsoidDictionaryName, kEllipsoidMagic, kErrorEllipsoidDictionaryOpen,
        kErrorEllipsoidDictionaryMagic);
}

DictionaryFile OpenDatumDictionary()
{
    return OpenDictionary(
        kDatumDictionaryName, kDatumMagic, kErrorDatumDictionaryOpen, kErrorDatumDictionaryMagic);
}

// Works in the caller's buffer and may leave it trimmed and upper-cased even when the key is
// refused. A valid key ends up with 1 to 16 characters, the first an upper-case letter: " ll84 "
// becomes "LL84".
int ValidateKeyName(char* key)
{
    std::size_t length = std::strlen(key);
    bool valid = true;
    // This check comes before the trimming, so a newline at the end makes the key invalid instead
    // of being trimmed away.
    for (std::size_t i = 0; i < length; ++i) {
        if (!std::isprint(static_cast<unsigned char>(key[i]))) {
            valid = false;
            break;
        }
    }
    if (valid) {
        std::size_t first = 0;
        while (first < length && std::isspace(static_cast<unsigned char>(key[first]))) {
            ++first;
        }
        // The extra byte carries the terminator along with the text.
        std::memmove(key, key + first, length - first + 1);
        length -= first;
        while (length > 0 && std::isspace(static_cast<unsigned char>(key[length - 1]))) {
            key[--length] = '\0';
        }
        for (std::size_t i = 0; i < length; ++i) {
            key[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[i])));
        }
        valid = length > 0 && length <= static_cast<std::size_t>(kMaximumKeyLength)
            && std::isupper(static_cast<unsigned char>(key[0])) && std::all_of(key, key + length, [](char c) {
                   return IsKeyCharacter(static_cast<unsigned char>(c));
               });
    }
    if (!valid) {
        SetErrorName(key);
        ReportProjectionError(kErrorInvalidKey);
        return -1;
    }
    return 0;
}

// Each plain byte is the XOR of the start value and all stored bytes up to and including its own:
// with start 0x20 the stored bytes 0x61 0x03 become 0x41 0x42. Decoding must therefore begin at
// the record's first byte, but a prefix can be decoded alone, as CompareRecordKeys does with the
// key.
void UnscrambleBytes(unsigned char* bytes, std::size_t count, unsigned char start)
{
    unsigned char r = start;
    for (std::size_t i = 0; i < count; ++i) {
        r = static_cast<unsigned char>(r ^ bytes[i]);
        bytes[i] = r;
    }
}

// Unscrambles copies, so both records stay as stored. Each pointer must reach as far as the kind's
// scramble byte, not just over the key.
int CompareRecordKeys(const RecordKind& kind, const unsigned char* a, const unsigned char* b)
{
    unsigned char keyA[kKeyBytes];
    unsigned char keyB[kKeyBytes];
    std::memcpy(keyA, a, kKeyBytes);
    std::memcpy(keyB, b, kKeyBytes);
    // A scramble byte of 0 means the record is stored plain.
    if (a[kind.scrambleOffset] != 0) {
        UnscrambleBytes(keyA, kKeyBytes, a[kind.scrambleOffset]);
    }
    if (b[kind.scrambleOffset] != 0) {
        UnscrambleBytes(keyB, kKeyBytes, b[kind.scrambleOffset]);
    }
    for (std::size_t i = 0; i < kKeyBytes; ++i) {
        if (keyA[i] != keyB[i]) {
            return keyA[i] < keyB[i] ? -1 : 1;
        }
        // The two bytes are equal here, so a zero ends both keys at once; what is stored after the
        // terminator does not count.
        if (keyA[i] == 0) {
            return 0;
        }
    }
    return 0;
}

int CompareCoordinateSystemKeys(const unsigned char* a, const unsigned char* b)
{
    return CompareRecordKeys(kCoordinateSystemRecordKind, a, b);
}

int CompareEllipsoidKeys(const unsigned char* a, const unsigned char* b)
{
    return CompareRecordKeys(kEllipsoidRecordKind, a, b);
}

int CompareDatumKeys(const unsigned char* a, const unsigned char* b)
{
    return CompareRecordKeys(kDatumRecordKind, a, b);
}

// Halves the range by record index, so the records must be in ascending CompareRecordKeys order.
// The file position is part of the result, and callers read or write from there.
int BinarySearchRecordFile(
    std::FILE* file, long long start, long long end, const RecordKind& kind, const unsigned char* searchKey)
{
    if (start < 0) {
        start = ftello(file);
    }
    if (end <= 0) {
        if (fseeko(file, 0, SEEK_END) != 0) {
            ReportProjectionError(kErrorDictionaryRead);
            return -1;
        }
        end = ftello(file);
    }
    const long long size = static_cast<long long>(kind.size);
    // The division drops trailing bytes that do not fill a record: from 4 to 2170 there are 2166
    // bytes, which is 3 records of 720.
    const long long n = (end - start) / size;
    if (n <= 0 || start < 0) {
        fseeko(file, static_cast<off_t>(std::max(start, 0LL)), SEEK_SET);
        return 0;
    }
    // Room for the largest record kind.
    static_assert(sizeof(CoordinateSystemDefinition) >= sizeof(DatumDefinition));
    unsigned char buffer[sizeof(CoordinateSystemDefinition)];
    if (kind.size > sizeof(buffer)) {
        return -1;
    }
    unsigned char* record = buffer;
    long long lo = 0, hi = n - 1, mid = 0;
    int comparison = 0;
    while (lo <= hi) {
        mid = (lo + hi) / 2;
        if (!ReportRead(ReadRecordAt(file, start + mid * size, kind.size, record))) {
            return -1;
        }
        comparison = CompareRecordKeys(kind, record, searchKey);
        if (comparison > 0) {
            hi = mid - 1;
        } else if (comparison < 0) {
            lo = mid + 1;
        } else {
            break;
        }
    }
    if (comparison != 0) {
        // If the last record compared sorts after the key, the key belongs in its place; if
        // before, the read has already left the file just behind it. With keys A, C, E a search
        // for D ends on E and seeks back to it, while a search for F stays at the end.
        if (comparison > 0) {
            fseeko(file, static_cast<off_t>(start + mid * size), SEEK_SET);
        }
        return 0;
    }
    // Found: step back over the equal keys before it, so that the first one is read.
    for (;;) {
        // The first record of the range matches, but reading it moved the file past it, so a seek
        // is needed.
        if (mid - 1 < 0) {
            fseeko(file, static_cast<off_t>(start), SEEK_SET);
            return 1;
        }
        if (!ReportRead(ReadRecordAt(file, start + (mid - 1) * size, kind.size, record))) {
            return -1;
        }
        if (CompareRecordKeys(kind, record, searchKey) != 0) {
            // Reading record mid - 1 left the file at record mid, the first equal one.
            return 1;
        }
        --mid;
    }
}

int ReadDictionaryRecord(std::FILE* file, const RecordKind& kind, unsigned char* record)
{
    const std::size_t count = std::fread(record, 1, kind.size, file);
    // Only a read of no bytes at all counts as the end of the file; a partly read record is an
    // error.
    if (count == 0 && !std::ferror(file)) {
        return 0;
    }
    if (count != kind.size) {
        ReportProjectionError(kErrorDictionaryRead);
        return -1;
    }
    // Taken before the unscrambling, which overwrites this byte along with the rest.
    const unsigned char start = record[kind.scrambleOffset];
    if (start != 0) {
        UnscrambleBytes(record, kind.size, start);
    }
    // The byte order must wait until after the unscrambling, whose running value depends on the
    // stored order of the bytes.
    if (SwapRecordByteOrder(record, kind.size, kind.layout) < 0) {
        return -1;
    }
    // The record is plain now, and a zero here keeps CompareRecordKeys from unscrambling it again.
    record[kind.scrambleOffset] = 0;
    return 1;
}

// One-byte fields come out unchanged, and a second call restores the record.
void ReverseRecordNumbers(unsigned char* record, std::size_t size, const char* layout)
{
    WalkLayout(size, layout, [record](std::size_t offset, std::size_t width) {
        std::reverse(record + offset, record + offset + width);
    });
}

int SwapRecordByteOrder(unsigned char* record, std::size_t size, const char* layout)
{
    // Read as one number, these bytes show the host's order: 0x03020100 on a little-endian host,
    // 0x00010203 on a big-endian one.
    const unsigned char probe[4] = {0, 1, 2, 3};
    std::uint32_t order;
    std::memcpy(&order, probe, sizeof(order));
    if (order == 0x03020100u) {
        return 0;
    }
    if (order == 0x00010203u) {
        ReverseRecordNumbers(record, size, layout);
        return 1;
    }
    ReportProjectionError(kErrorByteOrder);
    return -1;
}
