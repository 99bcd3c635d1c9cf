/*
 * Pins down the stored byte layout of records and how reading and writing them fails. The buffer
 * tests write values into a CRecordBuffer, take its bytes with Written and read them back through
 * a second buffer made by ForReading. The stream tests move whole buffers through an in-memory
 * compound file whose faults can be switched on. CodeOf turns a thrown storage exception into its
 * code, so that successes and failures can be compared as plain numbers.
 */
#include "mapmodel/records/record_buffer.h"
#include "mapmodel/records/record_stream.h"
#include "mapmodel/storage_exception.h"
#include "platform/storage/memory_storage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the bytes, so the result does not depend on the buffer growing or going away later. Tests
// pass this temporary straight to ForReading, so the reader must hold its own bytes.
Bytes Written(const CRecordBuffer& buffer)
{
    auto span = buffer.Written();
    return {span.begin(), span.end()};
}

// Returns 0 when nothing is thrown. Other exception types are not caught here and fail the test in
// GoogleTest.
int CodeOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const CStorageException& e) {
        return e.GetCode();
    }
    return 0;
}

// One row of the encoding table: the write to perform and the exact bytes it must leave. The text
// is printed when the row fails.
struct EncodingCase {
    const char* what;
    std::function<void(CRecordBuffer&)> write;
    Bytes bytes;
};

TEST(RecordBuffer, EncodingsAreBigEndianAsStored)
{
    // Values go out high byte first, so 1.0 as a single, 0x3F800000, becomes 3F 80 00 00. Flags
    // collapse to 0 or 1, and widths other than 16 are written as 32 bits. For text the length
    // counts stored bytes: the last row takes five UTF-8 bytes but stores two characters of one
    // byte each, hence the 2.
    const EncodingCase cases[] = {
        {"flag 0", [](auto& b) { b.WriteByte(0); }, {0}},
        {"flag 5 stores 1", [](auto& b) { b.WriteByte(5); }, {1}},
        {"16 bits keep the low half", [](auto& b) { b.WriteInt(0x12345678, 16); }, {0x56, 0x78}},
        {"16 bits of -1", [](auto& b) { b.WriteInt(-1, 16); }, {0xFF, 0xFF}},
        {"32 bits", [](auto& b) { b.WriteInt(0x01020304, 32); }, {1, 2, 3, 4}},
        {"any other width is 32 bits", [](auto& b) { b.WriteInt(-2, 7); }, {0xFF, 0xFF, 0xFF, 0xFE}},
        {"single real", [](auto& b) { b.WriteReal(1.0, 32); }, {0x3F, 0x80, 0, 0}},
        {"double real", [](auto& b) { b.WriteReal(-2.0, 64); }, {0xC0, 0, 0, 0, 0, 0, 0, 0}},
        {"empty text", [](auto& b) { b.WriteString(""); }, {0}},
        {"text", [](auto& b) { b.WriteString("Ab"); }, {2, 'A', 'b'}},
        {"UTF-8 text in the stored code page", [](auto& b) { b.WriteString("\xC3\xA9\xE2\x82\xAC"); },
            {2, 0xE9, 0x80}},
    };
    for (const auto& c : cases) {
        CRecordBuffer buffer(256);
        c.write(buffer);
        EXPECT_EQ(Written(buffer), c.bytes) << c.what;
    }
}

// Lengths up to 126 take one byte. From 127 on, the byte 127 is a marker followed by a 16-bit
// length, so 127 itself needs the long form too. For 300 that gives 127, 1, 44, because 1 * 256 +
// 44 = 300.
TEST(RecordBuffer, StringLengthsSwitchToSixteenBitsAt127)
{
    struct Case {
        std::size_t length;
        Bytes prefix;
    };
    const Case cases[]
        = {{126, {126}}, {127, {127, 0, 127}}, {300, {127, 1, 44}}, {65535, {127, 0xFF, 0xFF}}};
    for (const auto& c : cases) {
        std::string text(c.length, 'x');
        CRecordBuffer buffer(256);
        buffer.WriteString(text);
        Bytes bytes = Written(buffer);
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length);
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + c.prefix.size()), c.prefix) << c.length;

        CRecordBuffer reader = CRecordBuffer::ForReading(bytes);
        std::string back;
        reader.ReadString(back);
        EXPECT_EQ(back, text);
        // The position must equal the size, which shows that the reader consumed the prefix and
        // the text and nothing else.
        EXPECT_EQ(reader.GetPosition(), static_cast<std::int32_t>(bytes.size()));
    }
}

// 65536 is the first length that does not fit 16 bits. The check has to come before any output,
// otherwise a marker without its text would follow the earlier field.
TEST(RecordBuffer, ATextTooLongForItsLengthIsRefused)
{
    CRecordBuffer buffer(256);
    buffer.WriteInt(7, 16);
    EXPECT_EQ(CodeOf([&] { buffer.WriteString(std::string(65536, 'x')); }), CStorageException::kWriteFailed);
    EXPECT_EQ(Written(buffer), (Bytes {0, 7})); // nothing of it was written
}

// The text needs 3 prefix bytes and 300 characters, 303 in all, so a capacity of 256 grows once to
// 512. An explicit Grow adds another 256 even though there is still room.
TEST(RecordBuffer, GrowsInStepsOf256UntilTheTextFits)
{
    CRecordBuffer buffer(256);
    buffer.WriteString(std::string(300, 'y'));
    EXPECT_EQ(buffer.GetCapacity(), 512);
    EXPECT_EQ(buffer.GetPosition(), 303);
    buffer.Grow();
    EXPECT_EQ(buffer.GetCapacity(), 768);

    // A buffer without capacity has to grow on its first write. One flag and 100 doubles take 1 +
    // 100 * 8 = 801 bytes, and the next step of 256 that holds them is 1024.
    CRecordBuffer tiny(0);
    tiny.WriteByte(1);
    EXPECT_EQ(tiny.GetCapacity(), 256);
    for (int i = 0; i < 100; ++i)
        tiny.WriteReal(i, 64);
    EXPECT_EQ(tiny.GetPosition(), 801);
    EXPECT_EQ(tiny.GetCapacity(), 1024);
}

// The bytes carry no types, so the reads must repeat the order and widths of the writes exactly.
TEST(RecordBuffer, ReadsGiveBackWhatWasWritten)
{
    CRecordBuffer buffer(16);
    buffer.WriteByte(1);
    buffer.WriteInt(65535, 16);
    buffer.WriteInt(1, 16);
    buffer.WriteInt(-5, 16);
    buffer.WriteInt(std::numeric_limits<std::int32_t>::min(), 32);
    buffer.WriteReal(0.1, 32);
    buffer.WriteReal(0.1, 64);
    // 1e300 is beyond the range of single precision, so this value and its negative come back as
    // infinities.
    buffer.WriteReal(1e300, 32);
    buffer.WriteReal(-1e300, 32);
    buffer.WriteReal(std::nan(""), 64);
    buffer.WriteString("Größe");

    CRecordBuffer reader = CRecordBuffer::ForReading(Written(buffer));
    EXPECT_EQ(reader.ReadByte(), 1);
    EXPECT_EQ(reader.ReadInt(16), 65535); // no sign extension
    EXPECT_EQ(reader.ReadInt(16), 1);
    // -5 is stored in 16 bits as 65536 - 5 = 65531.
    EXPECT_EQ(reader.ReadInt(16), 65531); // a signed quantity is the record reader's to convert
    EXPECT_EQ(reader.ReadInt(32), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(reader.ReadReal(32), static_cast<double>(0.1f)); // narrowed to single precision
    EXPECT_EQ(reader.ReadReal(64), 0.1);
    EXPECT_EQ(reader.ReadReal(32), std::numeric_limits<double>::infinity());
    EXPECT_EQ(reader.ReadReal(32), -std::numeric_limits<double>::infinity());
    // A NaN is not equal to itself, so it needs isnan instead of a comparison.
    EXPECT_TRUE(std::isnan(reader.ReadReal(64)));
    std::string text;
    reader.ReadString(text);
    EXPECT_EQ(text, "Größe");
}

// Readers accept 200 as a marker just like 127. The length is then 0 * 256 + 3 = 3.
TEST(RecordBuffer, AnyFirstByteFrom127OnIsFollowedByASixteenBitLength)
{
    Bytes bytes = {200, 0, 3, 'a', 'b', 'c'};
    CRecordBuffer reader = CRecordBuffer::ForReading(bytes);
    std::string text;
    reader.ReadString(text);
    EXPECT_EQ(text, "abc");
}

TEST(RecordBuffer, ReadingPastTheEndThrows4AndKeepsThePosition)
{
    struct Case {
        const char* what;
        Bytes bytes;
        std::function<void(CRecordBuffer&)> read;
    };
    const Case cases[] = {
        {"byte of nothing", {}, [](auto& b) { b.ReadByte(); }},
        {"16 bits from 1 byte", {1}, [](auto& b) { b.ReadInt(16); }},
        {"32 bits from 3 bytes", {1, 2, 3}, [](auto& b) { b.ReadInt(32); }},
        {"single from 3 bytes", {1, 2, 3}, [](auto& b) { b.ReadReal(32); }},
        {"double from 7 bytes", {1, 2, 3, 4, 5, 6, 7}, [](auto& b) { b.ReadReal(64); }},
        {"string promising more", {5, 'a', 'b'},
            [](auto& b) {
                std::string s;
                b.ReadString(s);
            }},
        {"long string without its length", {127, 0},
            [](auto& b) {
                std::string s;
                b.ReadString(s);
            }},
        {"long string promising more", {127, 0xFF, 0xFF, 'a'},
            [](auto& b) {
                std::string s;
                b.ReadString(s);
            }},
    };
    for (const auto& c : cases) {
        // The leading 9 is read first, so the failing read starts at position 1 and not at 0.
        // Strings make this strict: the length may already have been read when the text proves too
        // short, and the position still has to go back to 1.
        Bytes bytes = {9};
        bytes.insert(bytes.end(), c.bytes.begin(), c.bytes.end());
        CRecordBuffer reader = CRecordBuffer::ForReading(bytes);
        EXPECT_EQ(reader.ReadByte(), 9);
        EXPECT_EQ(CodeOf([&] { c.read(reader); }), CStorageException::kReadFailed) << c.what;
        EXPECT_EQ(reader.GetPosition(), 1) << c.what;
    }
}

TEST(RecordStream, AStreamIsReadWholeOrNotAtAll)
{
    MemoryCompoundFile file;
    file.PutStream("Record", {3, 'a', 'b', 'c', 0, 42});
    // Opens a new stream for each attempt, so that no read depends on where an earlier one
    // stopped.
    auto open = [&] { return std::move(file.Open()->OpenStream("Record").value); };

    CRecordBuffer whole = ReadRecordStream(*open());
    std::string text;
    whole.ReadString(text);
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(whole.ReadInt(16), 42);

    file.Faults().failSize = true;
    EXPECT_EQ(CodeOf([&] { ReadRecordStream(*open()); }), CStorageException::kReadFailed);
    // Clears the previous fault, so that each attempt below fails for one reason only.
    file.Faults() = {};
    file.Faults().shortRead = true;
    EXPECT_EQ(CodeOf([&] { ReadRecordStream(*open()); }), CStorageException::kReadFailed);
    file.Faults() = {};
    file.Faults().failRead = true;
    EXPECT_EQ(CodeOf([&] { ReadRecordStream(*open()); }), CStorageException::kReadFailed);
}

TEST(RecordStream, AFailedWriteThrows5)
{
    MemoryCompoundFile file;
    auto root = file.Create();
    auto stream = root->CreateStream("Record");
    CRecordBuffer buffer(256);
    buffer.WriteString("abc");
    // With zero writes allowed, the very first write to the stream fails.
    file.Faults().writesBeforeFailure = 0;
    EXPECT_EQ(CodeOf([&] { WriteRecordStream(*stream.value, buffer); }), CStorageException::kWriteFailed);
}

// The version is the first field of a record. A stored 2.0.1 is refused by a reader that knows
// 2.0.0, while an equal version is accepted and leaves the position at the next field.
TEST(RecordStream, ANewerRecordIsRefusedBeforeAnyField)
{
    CRecordBuffer buffer(256);
    buffer.WriteString("2.0.1");
    buffer.WriteInt(5, 16);
    CRecordBuffer reader = CRecordBuffer::ForReading(Written(buffer));
    EXPECT_EQ(CodeOf([&] { ReadRecordVersion(reader, "2.0.0"); }), CStorageException::kNewerVersion);

    // Starts a second reader, because the refused attempt has already read from the first one.
    CRecordBuffer same = CRecordBuffer::ForReading(Written(buffer));
    EXPECT_EQ(ReadRecordVersion(same, "2.0.1").GetText(), "2.0.1");
    EXPECT_EQ(same.ReadInt(16), 5);
}

} // namespace
