// The text replies of the catalogue requests: the request's keyword in the first line, then one
// record per line (fields separated by TAB) to the end of the file. Each reader gives the
// records in reply order, or none when the reply is bad: unreadable, or its first line is not
// the keyword (compared without letter case). Malformed record lines are skipped whole.
#pragma once

#include "datasource/protocol/catalog_listing_record.h"
#include "datasource/protocol/request_text.h"

#include <optional>
#include <string>
#include <vector>

// The buffer length the catalogue passes to its token reader.
inline constexpr int kTextListBufferLength = 261;

// Qualified names: a line "first TAB second [TAB second ...]" gives "first\second" for each
// non-empty second name; a line without a TAB gives none.
std::optional<std::vector<std::string>> ReadQualifiedNames(const std::string& fileName);

// Data sources or tables (kind kDataSources or kTables): one name per line, empty lines skipped.
std::optional<std::vector<std::string>> ReadNameList(const std::string& fileName, DataRequestKind kind);

// Columns: name, type code, type name and three integers per line.
std::optional<std::vector<CCatalogListingRecord>> ReadColumnListing(const std::string& fileName);
