/*
 * Runs a statement through the runner when a result is first asked for, then decodes the reply
 * file in one forward pass. Open reads the header and the column descriptions, which leaves the
 * reader at the first value; from there the column types tell how each value is laid out. The
 * reader, row_ and column_ must therefore move together. dataError_ is set when that step is lost
 * and stops further reading of values, while usable_ turns false when no result set could be
 * opened.
 */
#include "datasource/protocol/query_result_set.h"

#include "datasource/protocol/stored_value.h"
#include "mapmodel/big_endian_file_reader.h"
#include "mapmodel/compare_values.h"

#include <bit>
#include <cstdio>

namespace {

// How a value of a column type is laid out after its 16-bit null flag.
enum class Payload { kString, kInt32, kInt16, kReal64, kReal32, kDate, kTime, kTimestamp, kUnknown };

// Numeric and decimal columns arrive as text, so they share the string layout. A type not listed
// does not keep the result set from opening; the reading ends when that column is reached.
Payload PayloadOf(int type)
{
    switch (type) {
    case kSqlLongVarChar:
    case kSqlChar:
    case kSqlVarChar:
    case kSqlNumeric:
    case kSqlDecimal:
        return Payload::kString;
    case kSqlInteger:
        return Payload::kInt32;
    case kSqlSmallInt:
        return Payload::kInt16;
    case kSqlFloat:
    case kSqlDouble:
        return Payload::kReal64;
    case kSqlReal:
        return Payload::kReal32;
    case kSqlDate:
        return Payload::kDate;
    case kSqlTime:
        return Payload::kTime;
    case kSqlTimestamp:
        return Payload::kTimestamp;
    default:
        return Payload::kUnknown;
    }
}

constexpr std::uint64_t kNullFlagBytes = 2;

// The fewest bytes a value takes, flag included (a string at least its length byte).
std::uint64_t SmallestValueBytes(int type)
{
    switch (PayloadOf(type)) {
    case Payload::kString:
        return kNullFlagBytes + 1;
    case Payload::kInt32:
    case Payload::kReal32:
        return kNullFlagBytes + 4;
    case Payload::kInt16:
        return kNullFlagBytes + 2;
    case Payload::kReal64:
        return kNullFlagBytes + 8;
    case Payload::kDate:
    case Payload::kTime:
        return kNullFlagBytes + 6;
    case Payload::kTimestamp:
        // Six 16-bit fields and a 32-bit fraction: 6 * 2 + 4 = 16.
        return kNullFlagBytes + 16;
    case Payload::kUnknown:
        break;
    }
    return kNullFlagBytes;
}

void ReadFields(CBigEndianFileReader& reader, std::int32_t* fields, int count)
{
    for (int i = 0; i < count; ++i)
        fields[i] = reader.ReadUInt16();
}

} // namespace

CQueryResultSet::CQueryResultSet(Runner runner)
    : runner_(std::move(runner))
{
}

// Defined here, where CBigEndianFileReader is a complete type; unique_ptr needs that to delete the
// reader.
CQueryResultSet::~CQueryResultSet() = default;

bool CQueryResultSet::EnsureLoaded()
{
    // Asked before reader_, since a failed Open leaves a reader behind that would otherwise pass
    // for a loaded result.
    if (!usable_)
        return false;
    if (reader_)
        return true;
    // usable_ stays true here, so the statement can still run once both texts are set.
    if (dataSource_.empty() || statement_.empty())
        return false;
    // A failure is kept: later calls return false above without calling the runner again.
    usable_ = Execute();
    return usable_;
}

bool CQueryResultSet::Execute()
{
    if (!runner_)
        return false;
    std::optional<std::string> reply = runner_(dataSource_, statement_);
    return reply && Open(*reply);
}

bool CQueryResultSet::Open(const std::string& replyFile)
{
    reader_ = std::make_unique<CBigEndianFileReader>(replyFile);
    columns_.clear();
    row_ = -1;
    column_ = 0;
    usable_ = reader_->IsOpen() && ReadColumns();
    if (!usable_) {
        columns_.clear();
        rowCount_ = 0;
    }
    return usable_;
}

bool CQueryResultSet::ReadColumns()
{
    reader_->ReadUInt16();
    reader_->ReadUInt16();
    rowCount_ = reader_->ReadUInt16();
    const int columnCount = reader_->ReadUInt16();
    std::uint64_t smallestRow = 0;
    // Stopping at the end of the file keeps a short reply with a large column count from adding
    // thousands of empty columns.
    for (int i = 0; i < columnCount && !reader_->HasReadPastEnd(); ++i) {
        CCatalogListingRecord column;
        reader_->ReadString(column.name);
        // Type codes are signed: the word 0xFFFF becomes -1 whether or not the reader extends the
        // sign.
        column.type = static_cast<std::int16_t>(reader_->ReadInt16());
        for (std::int32_t& attribute : column.attributes)
            attribute = std::bit_cast<std::int32_t>(reader_->ReadUInt32());
        // An integer and a varchar column need at least 6 + 3 = 9 bytes a row, so 100 announced
        // rows need 900 bytes left. Row and column counts are 16-bit words, so the 64-bit product
        // below cannot overflow.
        smallestRow += SmallestValueBytes(column.type);
        columns_.push_back(std::move(column));
    }
    // A reply announcing more rows than its bytes can hold is refused before anything is read.
    return !reader_->HasReadPastEnd()
        && smallestRow * static_cast<std::uint64_t>(rowCount_) <= reader_->RemainingBytes();
}

int CQueryResultSet::GetRowCount()
{
    return EnsureLoaded() ? rowCount_ : 0;
}

const std::vector<CCatalogListingRecord>* CQueryResultSet::GetColumns()
{
    return EnsureLoaded() ? &columns_ : nullptr;
}

bool CQueryResultSet::MoveNext()
{
    if (!EnsureLoaded() || dataError_)
        return false;
    // After Open the reader already stands at the first value, so only the position is set.
    if (row_ < 0) {
        row_ = 0;
        column_ = 0;
        return true;
    }
    // Tested before any skipping, so on the last row the values not yet read stay readable.
    if (row_ + 1 >= rowCount_)
        return false;
    // With one of three values read, two are skipped here; otherwise the next row would start at
    // the wrong byte.
    while (column_ < columns_.size())
        if (!SkipValue(false))
            return false;
    ++row_;
    column_ = 0;
    return true;
}

bool CQueryResultSet::CanReadValue()
{
    // A read before the first MoveNext finds no row.
    return EnsureLoaded() && !dataError_ && row_ >= 0 && row_ < rowCount_ && column_ < columns_.size();
}

// Call after a read and before its value is used; once dataError_ is set, CanReadValue refuses
// further reads.
bool CQueryResultSet::ValueIsWhole()
{
    if (reader_->HasReadPastEnd())
        dataError_ = true;
    return !dataError_;
}

bool CQueryResultSet::SkipPayload()
{
    std::string ignored;
    switch (PayloadOf(CurrentColumn().type)) {
    case Payload::kString:
        reader_->ReadString(ignored);
        break;
    case Payload::kInt32:
    case Payload::kReal32:
        reader_->ReadUInt32();
        break;
    case Payload::kInt16:
        reader_->ReadUInt16();
        break;
    case Payload::kReal64:
        reader_->ReadDouble();
        break;
    case Payload::kDate:
    case Payload::kTime:
        for (int i = 0; i < 3; ++i)
            reader_->ReadUInt16();
        break;
    case Payload::kTimestamp:
        for (int i = 0; i < 6; ++i)
            reader_->ReadUInt16();
        reader_->ReadUInt32();
        break;
    case Payload::kUnknown:
        // Nothing tells how long the value is, so nothing after it can be found.
        dataError_ = true;
        return false;
    }
    return ValueIsWhole();
}

bool CQueryResultSet::SkipValue(bool nullFlagRead)
{
    if (!CanReadValue())
        return false;
    // The flag's value does not matter, because a null value carries a payload of the same layout
    // too.
    if (!nullFlagRead)
        reader_->ReadUInt16();
    if (!SkipPayload())
        return false;
    ++column_;
    return true;
}

// May change text even when it returns false, so GetValueText passes a local and hands it over
// only on success.
bool CQueryResultSet::ReadTextPayload(std::string& text)
{
    std::int32_t fields[6] = {};
    switch (PayloadOf(CurrentColumn().type)) {
    case Payload::kString:
        reader_->ReadString(text);
        break;
    case Payload::kInt32:
        text = std::to_string(reader_->ReadInt32());
        break;
    case Payload::kInt16:
        text = std::to_string(static_cast<std::int16_t>(reader_->ReadInt16()));
        break;
    case Payload::kReal64:
        text = FormatStoredReal(reader_->ReadDouble());
        break;
    case Payload::kReal32:
        text = FormatStoredReal(static_cast<float>(reader_->ReadFloat()));
        break;
    case Payload::kDate:
        ReadFields(*reader_, fields, 3);
        text = FormatStoredDate(fields[0], fields[1], fields[2]);
        break;
    case Payload::kTime:
        ReadFields(*reader_, fields, 3);
        text = FormatStoredTime(fields[0], fields[1], fields[2]);
        break;
    case Payload::kTimestamp:
        ReadFields(*reader_, fields, 6);
        reader_->ReadUInt32(); // the fraction is not shown
        text = FormatStoredTimestamp(fields);
        break;
    case Payload::kUnknown:
        dataError_ = true;
        return false;
    }
    return ValueIsWhole();
}

bool CQueryResultSet::GetValueText(std::string& text)
{
    if (!CanReadValue())
        return false;
    const bool isNull = reader_->ReadUInt16() != 0;
    if (!ValueIsWhole())
        return false;
    // A null still has its payload in the file; it is skipped and the column advanced, so the next
    // call finds the next value. The caller's text is left alone, and HasDataError tells a null
    // from a broken reply.
    if (isNull) {
        if (SkipPayload())
            ++column_;
        return false;
    }
    std::string value;
    if (!ReadTextPayload(value))
        return false;
    text = std::move(value);
    ++column_;
    return true;
}

bool CQueryResultSet::GetValueDouble(double& value)
{
    if (!CanReadValue())
        return false;
    const bool isNull = reader_->ReadUInt16() != 0;
    if (!ValueIsWhole())
        return false;
    const Payload payload = PayloadOf(CurrentColumn().type);
    // Dates and times have no number form here, so they are consumed like a null: the result is
    // false, value is unchanged and the next column becomes current.
    if (isNull || payload == Payload::kDate || payload == Payload::kTime || payload == Payload::kTimestamp) {
        if (SkipPayload())
            ++column_;
        return false;
    }
    double read = 0;
    bool converted = true;
    switch (payload) {
    case Payload::kString: {
        std::string text;
        reader_->ReadString(text);
        // Text that is no number is still consumed: column_ advances below, and only the result is
        // false.
        std::optional<double> number = ParseStoredReal(text);
        converted = number.has_value();
        read = number.value_or(0);
        break;
    }
    case Payload::kInt32:
        read = reader_->ReadInt32();
        break;
    case Payload::kInt16:
        read = static_cast<std::int16_t>(reader_->ReadInt16());
        break;
    case Payload::kReal64:
        read = reader_->ReadDouble();
        break;
    case Payload::kReal32:
        read = reader_->ReadFloat();
        break;
    default:
        dataError_ = true;
        return false;
    }
    if (!ValueIsWhole())
        return false;
    ++column_;
    if (converted)
        value = read;
    return converted;
}
