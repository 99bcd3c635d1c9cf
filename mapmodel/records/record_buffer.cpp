/*
 * A byte buffer with a moving position, through which records are written and read as big-endian
 * numbers and length-prefixed strings. Numbers pass through WriteBigEndian and ReadBigEndian,
 * which build each value by shifting, so the bytes do not depend on the machine's own order.
 * Writers call Reserve before storing and readers call Need before fetching, and both rely on the
 * position never passing the end of the data. Failures surface as CStorageException, with the
 * write code for growth and the read code for short data.
 */
#include "mapmodel/records/record_buffer.h"

#include "mapmodel/storage_exception.h"
#include "platform/text/stored_text.h"

#include <bit>
#include <cmath>
#include <limits>
#include <new>

namespace {

constexpr std::size_t kGrowStep = 256;
// Keeps every offset within the 32-bit position.
constexpr std::size_t kMaxCapacity = std::numeric_limits<std::int32_t>::max();
constexpr std::size_t kMaxStringLength = 65535;
constexpr int kLongLengthMark = 127;

} // namespace

CRecordBuffer::CRecordBuffer(std::int32_t capacity)
{
    try {
        // A zero or negative capacity gives an empty buffer, which grows on the first write.
        data_.resize(capacity > 0 ? static_cast<std::size_t>(capacity) : 0);
    } catch (const std::bad_alloc&) {
        throw CStorageException(CStorageException::kWriteFailed);
    }
}

CRecordBuffer CRecordBuffer::ForReading(std::vector<std::uint8_t> bytes)
{
    if (bytes.size() > kMaxCapacity)
        throw CStorageException(CStorageException::kReadFailed);
    CRecordBuffer buffer;
    buffer.data_ = std::move(bytes);
    return buffer;
}

void CRecordBuffer::Need(std::size_t count) const
{
    // Compares with the bytes left instead of adding count to the position, so a huge count cannot
    // wrap round and pass.
    if (count > data_.size() - static_cast<std::size_t>(position_))
        throw CStorageException(CStorageException::kReadFailed);
}

std::uint64_t CRecordBuffer::ReadBigEndian(int bytes)
{
    Need(static_cast<std::size_t>(bytes));
    std::uint64_t value = 0;
    // Each step moves the earlier bytes up by eight bits: 0x12 followed by 0x34 gives 0x1234.
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | data_[static_cast<std::size_t>(position_++)];
    return value;
}

int CRecordBuffer::ReadByte()
{
    return static_cast<int>(ReadBigEndian(1));
}

std::int32_t CRecordBuffer::ReadInt(int bits)
{
    // The two widths differ in sign: 16 bits come back as 0 to 65535, while 32 bits keep their
    // sign, so FF FF FF FF is -1. Any width other than 16 is read as 32.
    if (bits == 16)
        return static_cast<std::int32_t>(ReadBigEndian(2));
    return std::bit_cast<std::int32_t>(static_cast<std::uint32_t>(ReadBigEndian(4)));
}

double CRecordBuffer::ReadReal(int bits)
{
    if (bits == 32)
        return std::bit_cast<float>(static_cast<std::uint32_t>(ReadBigEndian(4)));
    return std::bit_cast<double>(ReadBigEndian(8));
}

void CRecordBuffer::ReadStoredString(std::string& bytes)
{
    std::int32_t start = position_;
    try {
        std::size_t length = static_cast<std::size_t>(ReadByte());
        // A first byte below 127 is the length itself. From 127 up, a 16-bit length follows, so a
        // 200-byte text starts with 127, 0, 200.
        if (length >= kLongLengthMark)
            length = static_cast<std::size_t>(ReadInt(16));
        // Must precede the copy, which takes its range from the length in the data without a check
        // of its own.
        Need(length);
        auto first = data_.begin() + position_;
        bytes.assign(first, first + static_cast<std::ptrdiff_t>(length));
        position_ += static_cast<std::int32_t>(length);
    } catch (const CStorageException&) {
        position_ = start; // nothing of a string that does not fit is taken
        throw;
    }
}

void CRecordBuffer::ReadString(std::string& text)
{
    // Read into a local first, so text stays unchanged when the string does not fit.
    std::string stored;
    ReadStoredString(stored);
    text = StoredToUtf8(stored);
}

void CRecordBuffer::Grow()
{
    // Asks for one byte more than there is, which Reserve rounds up to a single step of 256.
    Reserve(data_.size() - static_cast<std::size_t>(position_) + 1);
}

void CRecordBuffer::Reserve(std::size_t count)
{
    std::size_t needed = static_cast<std::size_t>(position_) + count;
    if (needed <= data_.size())
        return;
    // The capacity the format's 256-byte steps reach, taken in one allocation.
    std::size_t steps = (needed - data_.size() + kGrowStep - 1) / kGrowStep;
    // With 2048 bytes, position 2040 and 20 bytes to write, 2060 are needed; the 12 missing round
    // up to one step, giving 2304.
    std::size_t capacity = data_.size() + steps * kGrowStep;
    if (capacity > kMaxCapacity)
        throw CStorageException(CStorageException::kWriteFailed);
    try {
        data_.resize(capacity);
    } catch (const std::bad_alloc&) {
        throw CStorageException(CStorageException::kWriteFailed);
    }
}

void CRecordBuffer::WriteBigEndian(std::uint64_t value, int bytes)
{
    // Reserving the whole value first means a failed growth leaves no half-written number.
    Reserve(static_cast<std::size_t>(bytes));
    for (int i = bytes - 1; i >= 0; --i)
        data_[static_cast<std::size_t>(position_++)] = static_cast<std::uint8_t>(value >> (8 * i));
}

void CRecordBuffer::WriteByte(int value)
{
    // Stores a flag, not the value: 5 is written as 1. A length byte therefore cannot go through
    // here.
    WriteBigEndian(value != 0 ? 1 : 0, 1);
}

void CRecordBuffer::WriteInt(std::int32_t value, int bits)
{
    auto bitsOf = std::bit_cast<std::uint32_t>(value);
    // Higher bits are dropped without an error: 70000 is stored as 4464.
    if (bits == 16)
        WriteBigEndian(bitsOf & 0xFFFF, 2);
    else
        WriteBigEndian(bitsOf, 4);
}

void CRecordBuffer::WriteReal(double value, int bits)
{
    if (bits == 32) {
        // Out-of-range values become infinities, as the narrowing of IEEE hardware does.
        constexpr float kInfinity = std::numeric_limits<float>::infinity();
        // The range is tested first because C++ leaves the cast of a too large double to float
        // undefined; 1e39 becomes infinity here. NaN and infinities fail isfinite and go through
        // the plain cast.
        float narrow = std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()
            ? (value > 0 ? kInfinity : -kInfinity)
            : static_cast<float>(value);
        WriteBigEndian(std::bit_cast<std::uint32_t>(narrow), 4);
    } else {
        WriteBigEndian(std::bit_cast<std::uint64_t>(value), 8);
    }
}

void CRecordBuffer::WriteStoredString(std::string_view bytes)
{
    // A longer text would wrap its 16-bit length and corrupt the record.
    if (bytes.size() > kMaxStringLength)
        throw CStorageException(CStorageException::kWriteFailed);
    Reserve(bytes.size() + 4); // the longest length prefix and the text, with room to spare
    // 126 bytes still take the one-byte prefix; 127 bytes need the long form 127, 0, 127, as the
    // reader takes a first byte of 127 for the mark.
    if (bytes.size() < kLongLengthMark) {
        WriteBigEndian(bytes.size(), 1);
    } else {
        WriteBigEndian(kLongLengthMark, 1);
        WriteBigEndian(bytes.size(), 2);
    }
    // The copy does not grow the data; it depends on the Reserve above having made room for prefix
    // and text together.
    std::copy(bytes.begin(), bytes.end(), data_.begin() + position_);
    position_ += static_cast<std::int32_t>(bytes.size());
}

void CRecordBuffer::WriteString(std::string_view text)
{
    // The 65535-byte limit applies to the converted text, not to the UTF-8 passed in.
    WriteStoredString(Utf8ToStored(text));
}
