// SQL texts that go into data requests: string literals for names and statements, and the
// checks of names and numbers taken from maps and dialogs before they become part of SQL. They
// work on bytes, so they serve stored texts and UTF-8 texts alike (a quote byte never occurs
// inside a character of either).
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Every single quote written twice.
std::string DoubleSingleQuotes(std::string_view text);
// A single quote, the text, a single quote.
std::string EncloseInSingleQuotes(std::string_view text);
// The text as an SQL string literal; an empty text gives ''.
std::string QuoteSqlText(std::string_view text);

// A table or column name that may be put into a statement: 1 to kMaxSqlIdentifierBytes bytes,
// no control characters, well-formed UTF-8 (names come from catalogues and maps, never typed
// into SQL by hand).
inline constexpr std::size_t kMaxSqlIdentifierBytes = 128;
bool IsSqlIdentifier(std::string_view name);
// The name as a delimited SQL identifier ("name", inner double quotes doubled), which keeps
// keywords (left, order) and blanks from changing the statement; none when it is no identifier.
std::optional<std::string> QuoteSqlIdentifier(std::string_view name);

// A plain decimal number as a key or bound may be sent unquoted: optional sign, digits with at
// most one point (at least one digit), optional exponent; nothing else, not even blanks.
bool IsSqlNumberText(std::string_view text);
