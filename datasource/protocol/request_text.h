// The request texts of data requests: a keyword, the program's version, the account's
// credentials and up to two quoted parameters, joined without separators between the pieces
// beyond the labels' own. The texts below are shared with the data servers
// (tools/dataserver/protocol.py), which take the text apart again; changing one breaks them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

enum class DataRequestKind { kLogin, kQualifiedNames, kDataSources, kTables, kColumns, kQuery };

// The keyword of a request, repeated by the first line of its text reply.
std::string_view RequestKeyword(DataRequestKind kind);

// The version clause: two fixed texts, then the program's version text.
inline constexpr std::string_view kRequestProgramText = "&program=MapDesk";
inline constexpr std::string_view kRequestVersionLabel = "&version=";
inline constexpr std::string_view kRequestUserLabel = "&user=";
inline constexpr std::string_view kRequestPasswordLabel = "&password=";
// The first parameter: the data source.
inline constexpr std::string_view kRequestSourceLabel = "&source=";
// The second parameter: the table of a column request, the statement of a query.
inline constexpr std::string_view kRequestTableLabel = "&table=";
inline constexpr std::string_view kRequestStatementLabel = "&statement=";

// The name of the version value the request texts carry.
inline constexpr std::string_view kVersionValueName = "ProductVersion";

// The pieces of a request, in the program's UTF-8. Which parameters are sent depends on the
// kind: the data source for tables, columns and queries; the second text (the table, or the
// statement) for columns and queries.
struct DataRequestFields {
    std::string version;
    std::string userName;
    std::string password;
    std::string dataSource;
    std::string second;
};

// The version clause of a version text, in UTF-8 (the place search sends it too).
std::string VersionClause(std::string_view version);

// The request text in the stored code page, ready for scrambling; none when one of its texts
// has characters the code page cannot hold (sent as '?', they would name something else).
std::optional<std::string> DataRequestText(DataRequestKind kind, const DataRequestFields& fields);

// The parameter text of a request that the stored code page cannot hold; none when the data
// source and the second text can be held (the credentials may still not be).
enum class RequestParameter { kDataSource, kSecond };
std::optional<RequestParameter> UnstorableParameter(DataRequestKind kind, const DataRequestFields& fields);

// The UTF-8 text in the stored code page; none unless every character has a stored form.
std::optional<std::string> ToStoredExactly(std::string_view utf8);
