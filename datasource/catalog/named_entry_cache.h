// The catalogue of the data servers used in a run: per server its qualified names and data
// sources, per data source its tables, per table its columns. Each level is fetched from the
// server on demand with a text request and kept for the rest of the run; a caller that does not
// allow the cache fetches the level again, and a refreshed level of data sources or tables
// keeps the entries still listed together with what they hold.
#pragma once

#include "datasource/catalog/source_account.h"
#include "datasource/protocol/catalog_listing_record.h"
#include "platform/messages/message_ids.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CDataSourceEntry;
class CSourceChildEntry;

template <class Entry> using CEntryList = std::vector<std::unique_ptr<Entry>>;

// A table and its columns.
class CCatalogEntry {
public:
    CCatalogEntry(CSourceChildEntry& owner, std::string name);
    virtual ~CCatalogEntry();
    CCatalogEntry(const CCatalogEntry&) = delete;
    CCatalogEntry& operator=(const CCatalogEntry&) = delete;

    const std::string& GetName() const { return name_; }
    CSourceChildEntry& Owner() const { return *owner_; }
    // The columns; none when they cannot be had (a message has said why where there is one).
    const std::vector<CCatalogListingRecord>* LoadListing(bool useCache);

private:
    CSourceChildEntry* owner_;
    std::string name_;
    std::vector<CCatalogListingRecord> listing_;
};

// A data source and its tables.
class CSourceChildEntry {
public:
    CSourceChildEntry(CDataSourceEntry& owner, std::string name);
    virtual ~CSourceChildEntry();
    CSourceChildEntry(const CSourceChildEntry&) = delete;
    CSourceChildEntry& operator=(const CSourceChildEntry&) = delete;

    const std::string& GetName() const { return name_; }
    CDataSourceEntry& Owner() const { return *owner_; }
    const CEntryList<CCatalogEntry>* FetchList(bool useCache);
    const std::vector<CCatalogListingRecord>* FetchCatalogue(bool useCache, std::string_view table);

private:
    CDataSourceEntry* owner_;
    std::string name_;
    CEntryList<CCatalogEntry> tables_;
};

// One server: its account, its qualified names ("data source\table") and its data sources.
class CDataSourceEntry {
public:
    explicit CDataSourceEntry(CSourceAccount& account);
    virtual ~CDataSourceEntry();
    CDataSourceEntry(const CDataSourceEntry&) = delete;
    CDataSourceEntry& operator=(const CDataSourceEntry&) = delete;

    CSourceAccount& Account() const { return *account_; }
    const std::vector<std::string>* FetchPairList(bool useCache);
    const CEntryList<CSourceChildEntry>* FetchChildren(bool useCache);
    const CEntryList<CCatalogEntry>* FetchChildList(bool useCache, std::string_view dataSource);
    const std::vector<CCatalogListingRecord>* FetchChildCatalogue(
        bool useCache, std::string_view dataSource, std::string_view table);

private:
    CSourceAccount* account_;
    std::vector<std::string> pairs_;
    CEntryList<CSourceChildEntry> children_;
};

// The servers. The accounts are the application's; the cache only refers to them.
class CNamedEntryCache {
public:
    explicit CNamedEntryCache(CSourceAccountList& accounts);
    virtual ~CNamedEntryCache();
    CNamedEntryCache(const CNamedEntryCache&) = delete;
    CNamedEntryCache& operator=(const CNamedEntryCache&) = delete;

    // The server's account with its credentials (asked for when missing); none when the user
    // gave none.
    CSourceAccount* FindAccount(std::string_view serverLocation);

    const std::vector<std::string>* FetchPairList(bool useCache, std::string_view serverLocation);
    const CEntryList<CSourceChildEntry>* FetchChildren(bool useCache, std::string_view serverLocation);
    const CEntryList<CCatalogEntry>* FetchChildList(
        bool useCache, std::string_view serverLocation, std::string_view dataSource);
    const std::vector<CCatalogListingRecord>* FetchChildCatalogue(
        bool useCache, std::string_view serverLocation, std::string_view dataSource, std::string_view table);

private:
    CSourceAccountList* accounts_;
    CEntryList<CDataSourceEntry> entries_;
};
