// The binary result-set reader on arbitrary replies: header and columns, then values read in
// an order the input's own bytes choose, all forward. Reads must stay within the file and the
// reader must end; a data error must stop every later read. A well-formed result set written
// from the input's bytes reads clean, and every value read agrees with what was written.
#include "datasource/protocol/query_result_set.h"
#include "fuzz/mapmodel/fuzz_reply_file.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Require(bool condition)
{
    if (!condition)
        abort();
}

void CheckArbitraryReply(const uint8_t* data, size_t size)
{
    fuzzsupport::ReplyFile reply(data, size);
    CQueryResultSet set;
    if (!set.Open(reply.Name())) {
        Require(!set.MoveNext() && !set.GetColumns());
        return;
    }
    const std::size_t columns = set.GetColumns()->size();
    std::size_t step = 0;
    // Rows without columns take no bytes; a few thousand of them show all there is to see.
    for (int row = 0; row < 4096 && set.MoveNext(); ++row) {
        // The choice of the next read comes from the input's bytes, cycling.
        for (std::size_t c = 0; c < columns + 1; ++c, ++step) {
            std::string text;
            double value = 0;
            switch (size ? data[step % size] % 4 : 0) {
            case 0:
                set.GetValueText(text);
                break;
            case 1:
                set.GetValueDouble(value);
                break;
            case 2:
                set.SkipValue(false);
                break;
            default:
                c = columns; // leave the rest of the row to MoveNext
            }
        }
        if (set.HasDataError()) {
            std::string text;
            Require(!set.GetValueText(text) && !set.MoveNext());
            break;
        }
    }
}

// Takes bytes of the input in turn; zeros once it is used up.
class ByteSource {
public:
    ByteSource(const uint8_t* data, size_t size)
        : data_(data)
        , size_(size)
    {
    }
    uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint64_t Bits(int bytes)
    {
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value = value << 8 | Next();
        return value;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// The reply's bytes, big-endian, as a data server writes them.
class ReplyWriter {
public:
    void Unsigned(std::uint64_t value, int bytes)
    {
        for (int i = bytes - 1; i >= 0; --i)
            bytes_.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    void String(const std::string& text)
    {
        if (text.size() < 127) {
            Unsigned(text.size(), 1);
        } else {
            Unsigned(0xFF, 1);
            Unsigned(text.size(), 2);
        }
        bytes_.insert(bytes_.end(), text.begin(), text.end());
    }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

constexpr int kTypes[] = {-1, 1, 12, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

bool IsTextType(int type)
{
    return type == -1 || type == 1 || type == 12 || type == 2 || type == 3;
}

bool IsDateOrTimeType(int type)
{
    return type == 9 || type == 10 || type == 11;
}

struct Written {
    bool null = false;
    std::string text; // texts and integers: what GetValueText gives
    double number = 0; // what GetValueDouble gives, when it gives one
    bool hasNumber = false;
};

// One value of the type: its payload written, what reading it must give kept.
Written WriteValue(ByteSource& in, ReplyWriter& out, int type)
{
    Written value;
    value.null = in.Next() % 5 == 0;
    out.Unsigned(value.null ? 1 : 0, 2);
    if (IsTextType(type)) {
        // Numbers short enough to stay finite; other texts also past the one-byte length.
        const bool number = in.Next() % 2;
        const std::size_t length
            = number ? 1 + in.Next() % 12 : (in.Next() % 4 == 0 ? 120 + in.Bits(1) : in.Next() % 12);
        for (std::size_t i = 0; i < length; ++i)
            value.text
                += number ? static_cast<char>('0' + in.Next() % 10) : static_cast<char>(' ' + in.Next() % 95);
        if (number && !value.text.empty()) {
            value.hasNumber = true;
            std::from_chars(value.text.data(), value.text.data() + value.text.size(), value.number);
        }
        out.String(value.text);
    } else if (type == 4 || type == 5) {
        const int bytes = type == 4 ? 4 : 2;
        const std::uint64_t bits = in.Bits(bytes);
        const std::int64_t signedValue = type == 4 ? std::int64_t(std::int32_t(std::uint32_t(bits)))
                                                   : std::int64_t(std::int16_t(std::uint16_t(bits)));
        out.Unsigned(bits, bytes);
        value.text = std::to_string(signedValue);
        value.number = double(signedValue);
        value.hasNumber = true;
    } else if (type == 6 || type == 8) {
        const std::uint64_t bits = in.Bits(8);
        out.Unsigned(bits, 8);
        std::memcpy(&value.number, &bits, 8);
        value.hasNumber = true;
    } else if (type == 7) {
        const auto bits = static_cast<std::uint32_t>(in.Bits(4));
        out.Unsigned(bits, 4);
        float single = 0;
        std::memcpy(&single, &bits, 4);
        value.number = single;
        value.hasNumber = true;
    } else {
        // Dates and times: three 16-bit numbers; timestamps six and a 32-bit fraction.
        const int numbers = type == 11 ? 6 : 3;
        for (int i = 0; i < numbers; ++i)
            out.Unsigned(in.Bits(2), 2);
        if (type == 11)
            out.Unsigned(in.Bits(4), 4);
    }
    return value;
}

bool SameNumber(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

void CheckWrittenReply(const uint8_t* data, size_t size)
{
    ByteSource in(data, size);
    ReplyWriter out;
    const int rows = in.Next() % 6;
    const int columnCount = 1 + in.Next() % 4;
    out.Unsigned(in.Bits(2), 2);
    out.Unsigned(in.Bits(2), 2);
    out.Unsigned(rows, 2);
    out.Unsigned(columnCount, 2);
    std::vector<int> types;
    for (int c = 0; c < columnCount; ++c) {
        types.push_back(kTypes[in.Next() % std::size(kTypes)]);
        out.String("c" + std::to_string(c));
        out.Unsigned(static_cast<std::uint16_t>(types.back()), 2);
        for (int a = 0; a < 3; ++a)
            out.Unsigned(in.Bits(4), 4);
    }
    std::vector<std::vector<Written>> values(rows);
    for (auto& row : values)
        for (int type : types)
            row.push_back(WriteValue(in, out, type));

    const fuzzsupport::ReplyFile reply(out.Bytes().data(), out.Bytes().size(), false);
    CQueryResultSet set;
    Require(set.Open(reply.Name()));
    Require(set.GetRowCount() == rows && set.GetColumns()->size() == types.size());
    for (int c = 0; c < columnCount; ++c)
        Require((*set.GetColumns())[c].name == "c" + std::to_string(c));
    if (rows == 0) {
        // The first step does not look at the row count; nothing can be read after it.
        std::string text;
        Require(set.MoveNext() && !set.GetValueText(text));
    }
    for (int r = 0; r < rows; ++r) {
        Require(set.MoveNext());
        for (int c = 0; c < columnCount; ++c) {
            const Written& value = values[r][c];
            const int type = types[c];
            const uint8_t how = in.Next() % 4;
            if (how == 3)
                break; // the rest of the row is left to MoveNext
            if (how == 2) {
                Require(set.SkipValue(false));
                continue;
            }
            std::string text;
            double number = -12345;
            if (how == 0) {
                const bool got = set.GetValueText(text);
                Require(got == !value.null);
                if (got && (IsTextType(type) || type == 4 || type == 5))
                    Require(text == value.text);
                if (got && IsDateOrTimeType(type))
                    Require(!text.empty());
            } else {
                const bool got = set.GetValueDouble(number);
                if (value.null || IsDateOrTimeType(type))
                    Require(!got);
                else if (value.hasNumber)
                    Require(got && SameNumber(number, value.number));
            }
        }
        Require(!set.HasDataError());
    }
    Require(!set.MoveNext() && !set.HasDataError());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckArbitraryReply(data, size);
    CheckWrittenReply(data, size);
    return 0;
}
