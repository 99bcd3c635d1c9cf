#include "datasource/protocol/text_list_reply.h"

#include "datasource/protocol/text_token_reader.h"

#include <functional>

namespace {

constexpr char kTab = '\t';
constexpr char kLineEnd = '\n';
constexpr char kQualifiedNameSeparator = '\\';

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

bool MoreRecords(const CTextTokenReader& reader)
{
    return reader.GetStatus() == CTextTokenReader::kFirstDelimiter
        || reader.GetStatus() == CTextTokenReader::kSecondDelimiter;
}

// Opens the reply, checks its first line and reads one record per call of readRecord until the
// file ends; none when the reply is bad.
template <class Record>
std::optional<std::vector<Record>> ReadReply(const std::string& fileName, DataRequestKind kind,
    const std::function<void(CTextTokenReader&, std::vector<Record>&)>& readRecord)
{
    CTextTokenReader reader(fileName, kTextListBufferLength);
    std::string keyword;
    if (reader.ReadToken(keyword, kLineEnd, kLineEnd) < 0
        || !EqualIgnoringAsciiCase(keyword, RequestKeyword(kind)))
        return std::nullopt;
    std::vector<Record> records;
    while (MoreRecords(reader))
        readRecord(reader, records);
    if (reader.GetStatus() != CTextTokenReader::kAtEnd)
        return std::nullopt;
    return records;
}

void ReadQualifiedNameLine(CTextTokenReader& reader, std::vector<std::string>& names)
{
    std::string first;
    int status = reader.ReadToken(first, kTab, kLineEnd);
    if (status != CTextTokenReader::kFirstDelimiter)
        return;
    if (first.empty()) {
        // The rest of a line that starts with a TAB is no first name.
        reader.SkipPast(kLineEnd);
        return;
    }
    std::string second;
    while (status == CTextTokenReader::kFirstDelimiter) {
        status = reader.ReadToken(second, kTab, kLineEnd);
        if (!second.empty() && status >= 0)
            names.push_back(first + kQualifiedNameSeparator + second);
    }
}

void ReadNameLine(CTextTokenReader& reader, std::vector<std::string>& names)
{
    std::string name;
    if (reader.ReadToken(name, kLineEnd, kLineEnd) >= 0 && !name.empty())
        names.push_back(std::move(name));
}

bool EndedWithTab(int status)
{
    return status == CTextTokenReader::kFirstDelimiter;
}

void ReadColumnLine(CTextTokenReader& reader, std::vector<CCatalogListingRecord>& records)
{
    CCatalogListingRecord record;
    // A field that ends otherwise than with a TAB has ended the line (or the reply): the record
    // is skipped and the next line read.
    bool complete = EndedWithTab(reader.ReadToken(record.name, kTab, kLineEnd))
        && EndedWithTab(reader.ReadInteger(record.type, kTab, kLineEnd))
        && EndedWithTab(reader.ReadToken(record.typeName, kTab, kLineEnd))
        && EndedWithTab(reader.ReadInteger(record.attributes[0], kTab, kLineEnd))
        && EndedWithTab(reader.ReadInteger(record.attributes[1], kTab, kLineEnd));
    if (complete) {
        // The third attribute may end the line or the reply; fields after it are skipped so
        // that they cannot be read as a record of their own.
        const int status = reader.ReadInteger(record.attributes[2], kLineEnd, kTab);
        if (status == CTextTokenReader::kSecondDelimiter)
            reader.SkipPast(kLineEnd);
        complete = status >= 0;
    }
    if (complete && !record.name.empty())
        records.push_back(std::move(record));
}

} // namespace

std::optional<std::vector<std::string>> ReadQualifiedNames(const std::string& fileName)
{
    return ReadReply<std::string>(fileName, DataRequestKind::kQualifiedNames, ReadQualifiedNameLine);
}

std::optional<std::vector<std::string>> ReadNameList(const std::string& fileName, DataRequestKind kind)
{
    return ReadReply<std::string>(fileName, kind, ReadNameLine);
}

std::optional<std::vector<CCatalogListingRecord>> ReadColumnListing(const std::string& fileName)
{
    return ReadReply<CCatalogListingRecord>(fileName, DataRequestKind::kColumns, ReadColumnLine);
}
