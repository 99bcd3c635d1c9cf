/*
 * Builds the text of a data request in UTF-8 and converts it to the stored code page as the last
 * step. HasDataSource and SecondLabel decide which parameters a kind carries, and both
 * DataRequestText and UnstorableParameter ask them, so the two agree. When DataRequestText gives
 * none, UnstorableParameter can tell whether a parameter was the cause.
 */
#include "datasource/protocol/request_text.h"

#include "datasource/protocol/sql_text.h"
#include "platform/text/stored_text.h"

namespace {

bool HasDataSource(DataRequestKind kind)
{
    return kind == DataRequestKind::kTables || kind == DataRequestKind::kColumns
        || kind == DataRequestKind::kQuery;
}

// An empty label means that the kind sends no second parameter.
std::string_view SecondLabel(DataRequestKind kind)
{
    switch (kind) {
    case DataRequestKind::kColumns:
        return kRequestTableLabel;
    case DataRequestKind::kQuery:
        return kRequestStatementLabel;
    default:
        return {};
    }
}

} // namespace

std::string_view RequestKeyword(DataRequestKind kind)
{
    switch (kind) {
    case DataRequestKind::kLogin:
        return "LOGIN";
    case DataRequestKind::kQualifiedNames:
        return "OBJECTS";
    case DataRequestKind::kDataSources:
        return "SOURCES";
    case DataRequestKind::kTables:
        return "TABLES";
    case DataRequestKind::kColumns:
        return "COLUMNS";
    case DataRequestKind::kQuery:
        return "QUERY";
    }
    return {};
}

std::string VersionClause(std::string_view version)
{
    std::string clause(kRequestProgramText);
    clause += kRequestVersionLabel;
    clause += version;
    return clause;
}

std::optional<std::string> ToStoredExactly(std::string_view utf8)
{
    std::string stored = Utf8ToStored(utf8);
    // A character without a stored form is replaced in the conversion and so comes back different,
    // which this comparison catches.
    if (StoredToUtf8(stored) != utf8)
        return std::nullopt;
    return stored;
}

std::optional<std::string> DataRequestText(DataRequestKind kind, const DataRequestFields& fields)
{
    std::string text(RequestKeyword(kind));
    text += VersionClause(fields.version);
    text += kRequestUserLabel;
    text += fields.userName;
    text += kRequestPasswordLabel;
    text += fields.password;
    // A column request for source db and table t ends in &source='db'&table='t'; login, qualified
    // name and data source requests end after the password.
    if (HasDataSource(kind)) {
        text += kRequestSourceLabel;
        text += QuoteSqlText(fields.dataSource);
        if (std::string_view label = SecondLabel(kind); !label.empty()) {
            text += label;
            text += QuoteSqlText(fields.second);
        }
    }
    return ToStoredExactly(text);
}

std::optional<RequestParameter> UnstorableParameter(DataRequestKind kind, const DataRequestFields& fields)
{
    if (!HasDataSource(kind))
        return std::nullopt;
    // The data source is tested first, so it is the one named when neither text can be stored.
    if (!ToStoredExactly(fields.dataSource))
        return RequestParameter::kDataSource;
    if (!SecondLabel(kind).empty() && !ToStoredExactly(fields.second))
        return RequestParameter::kSecond;
    return std::nullopt;
}
