/*
 * Fetches and keeps a tree of servers, data sources, tables and columns. A call on
 * CNamedEntryCache finds the server's entry, goes down by name with FetchThrough, and ends in
 * RequestLevel, which sends the request with the account's credentials. What the reply lists is
 * then merged into the level or put in its place, and a pointer into the cache is returned; null
 * means that nothing could be had. Such a pointer lasts only until a refresh drops or replaces
 * what it points to.
 */
#include "datasource/catalog/named_entry_cache.h"

#include "datasource/catalog/data_request.h"
#include "datasource/protocol/text_list_reply.h"
#include "mapmodel/services/map_services.h"
#include "mapmodel/text_compare.h"
#include "platform/messages/message_sink.h"

#include <algorithm>
#include <optional>

namespace {

// The list must hold no null entry, for each name is read unchecked; MergeNames leaves nulls only
// in the list that is about to be replaced.
template <class Entry> Entry* FindByName(const CEntryList<Entry>& list, std::string_view name)
{
    for (const std::unique_ptr<Entry>& entry : list)
        if (TextEqualsIgnoringCase(entry->GetName(), name))
            return entry.get();
    return nullptr;
}

// The fetch of the next level through an entry of this one: an entry that exists stays whatever
// the result; a new one (made by make, none when it cannot be) joins the list only when the
// fetch gave a list.
template <class Entry, class Make, class Fetch>
auto FetchThrough(CEntryList<Entry>& list, Entry* found, Make make, Fetch fetch)
    -> decltype(fetch(std::declval<Entry&>()))
{
    if (found)
        return fetch(*found);
    std::unique_ptr<Entry> made = make();
    if (!made)
        return nullptr;
    // The fetch runs through the new entry, which also holds what it brings. When server, data
    // source and table are all new, a failed column request drops all three, as each level sees
    // the null result.
    auto result = fetch(*made);
    // Moving the pointer leaves the entry at its address, so the result, which points into it,
    // stays valid.
    if (result)
        list.push_back(std::move(made));
    return result;
}

// The reply file of one catalogue request of the account; none when there is none to read
// (no credentials, the program closing, a failed transfer: whatever needed saying was said).
std::optional<std::string> RequestLevel(CSourceAccount& account, DataRequestKind kind, int badReplyMessage,
    std::string_view dataSource = {}, std::string_view table = {})
{
    // Checked first, so that a program that is closing neither builds a request nor shows a
    // message about one.
    if (!GetMainFrame())
        return std::nullopt;
    DataRequestFields fields;
    fields.dataSource = dataSource;
    fields.second = table;
    // Logs in first if the account has no credentials; a cancelled login ends the request without
    // a further message.
    if (!account.FillRequestFields(fields))
        return std::nullopt;
    const std::optional<std::string> text = DataRequestText(kind, fields);
    if (!text) {
        // Here badReplyMessage steps in when neither the data source nor the table is to blame.
        ShowUnstorableRequest(kind, fields, badReplyMessage);
        return std::nullopt;
    }
    std::string reply;
    // Any result but data ends here, also a reply that was handed to the desktop.
    if (SendDataRequest(account.GetServerLocation(), *text, reply) != 0)
        return std::nullopt;
    return reply;
}

// The entries of the listed names in reply order: those of the old list still named (without
// letter case) are moved over with all they hold, the others made new.
template <class Entry, class Owner>
CEntryList<Entry> MergeNames(CEntryList<Entry>& old, const std::vector<std::string>& names, Owner& owner)
{
    CEntryList<Entry> merged;
    for (const std::string& name : names) {
        // An entry moved out leaves a null behind, hence the test of e. If a reply names "Roads"
        // twice, the first takes over the old entry and the second gets a new one without
        // contents.
        auto kept = std::find_if(old.begin(), old.end(),
            [&](const std::unique_ptr<Entry>& e) { return e && TextEqualsIgnoringCase(e->GetName(), name); });
        if (kept != old.end())
            merged.push_back(std::move(*kept));
        else
            merged.push_back(std::make_unique<Entry>(owner, name));
    }
    return merged;
}

// The level of data sources or tables: from the cache when allowed and filled, else fetched
// and merged into the entries held.
template <class Entry, class Owner>
const CEntryList<Entry>* FetchNameLevel(bool useCache, CEntryList<Entry>& level, Owner& owner,
    CSourceAccount& account, DataRequestKind kind, int badReplyMessage, std::string_view dataSource = {})
{
    // An empty level does not count as cached: a server that listed nothing is asked again at the
    // next call.
    if (useCache && !level.empty())
        return &level;
    const std::optional<std::string> reply = RequestLevel(account, kind, badReplyMessage, dataSource);
    if (!reply)
        return nullptr;
    const std::optional<std::vector<std::string>> names = ReadNameList(*reply, kind);
    if (!names) {
        ShowMessage(badReplyMessage);
        return nullptr;
    }
    // Only a reply that could be read changes the level, so after a failure the old entries stay,
    // though the caller gets null. Entries no longer named are destroyed here with all they hold.
    level = MergeNames<Entry>(level, *names, owner);
    return &level;
}

} // namespace

// ---------------------------------------------------------------------------------------------

CCatalogEntry::CCatalogEntry(CSourceChildEntry& owner, std::string name)
    : owner_(&owner)
    , name_(std::move(name))
{
}

CCatalogEntry::~CCatalogEntry() = default;

const std::vector<CCatalogListingRecord>* CCatalogEntry::LoadListing(bool useCache)
{
    if (useCache && !listing_.empty())
        return &listing_;
    // The account is two steps up, by way of the table's data source and that one's server.
    const std::optional<std::string> reply = RequestLevel(
        owner_->Owner().Account(), DataRequestKind::kColumns, kMsgBadColumns, owner_->GetName(), name_);
    if (!reply)
        return nullptr;
    std::optional<std::vector<CCatalogListingRecord>> listing = ReadColumnListing(*reply);
    if (!listing) {
        ShowMessage(kMsgBadColumns);
        return nullptr;
    }
    // Columns are replaced whole, not merged, so pointers to the old records end here. A failed
    // refresh returns earlier and leaves them in place.
    listing_ = std::move(*listing);
    return &listing_;
}

// ---------------------------------------------------------------------------------------------

CSourceChildEntry::CSourceChildEntry(CDataSourceEntry& owner, std::string name)
    : owner_(&owner)
    , name_(std::move(name))
{
}

CSourceChildEntry::~CSourceChildEntry() = default;

const CEntryList<CCatalogEntry>* CSourceChildEntry::FetchList(bool useCache)
{
    return FetchNameLevel<CCatalogEntry>(
        useCache, tables_, *this, owner_->Account(), DataRequestKind::kTables, kMsgBadTables, name_);
}

const std::vector<CCatalogListingRecord>* CSourceChildEntry::FetchCatalogue(
    bool useCache, std::string_view table)
{
    // A new entry gets its own copy of the name, since it can outlive the text the caller's view
    // refers to.
    return FetchThrough(
        tables_, FindByName(tables_, table),
        [&] { return std::make_unique<CCatalogEntry>(*this, std::string(table)); },
        [&](CCatalogEntry& entry) { return entry.LoadListing(useCache); });
}

// ---------------------------------------------------------------------------------------------

CDataSourceEntry::CDataSourceEntry(CSourceAccount& account)
    : account_(&account)
{
}

CDataSourceEntry::~CDataSourceEntry() = default;

const std::vector<std::string>* CDataSourceEntry::FetchPairList(bool useCache)
{
    if (useCache && !pairs_.empty())
        return &pairs_;
    const std::optional<std::string> reply
        = RequestLevel(*account_, DataRequestKind::kQualifiedNames, kMsgBadQualifiedNames);
    if (!reply)
        return nullptr;
    std::optional<std::vector<std::string>> pairs = ReadQualifiedNames(*reply);
    if (!pairs) {
        ShowMessage(kMsgBadQualifiedNames);
        return nullptr;
    }
    // The pairs are kept apart from children_: fetching the one leaves the other as it is.
    pairs_ = std::move(*pairs);
    return &pairs_;
}

const CEntryList<CSourceChildEntry>* CDataSourceEntry::FetchChildren(bool useCache)
{
    return FetchNameLevel<CSourceChildEntry>(
        useCache, children_, *this, *account_, DataRequestKind::kDataSources, kMsgBadDataSources);
}

const CEntryList<CCatalogEntry>* CDataSourceEntry::FetchChildList(bool useCache, std::string_view dataSource)
{
    return FetchThrough(
        children_, FindByName(children_, dataSource),
        [&] { return std::make_unique<CSourceChildEntry>(*this, std::string(dataSource)); },
        [&](CSourceChildEntry& child) { return child.FetchList(useCache); });
}

const std::vector<CCatalogListingRecord>* CDataSourceEntry::FetchChildCatalogue(
    bool useCache, std::string_view dataSource, std::string_view table)
{
    // Two levels in one call: the data source is found or made here, the table inside
    // FetchCatalogue. The cache flag reaches only the columns; no list of names is requested on
    // the way.
    return FetchThrough(
        children_, FindByName(children_, dataSource),
        [&] { return std::make_unique<CSourceChildEntry>(*this, std::string(dataSource)); },
        [&](CSourceChildEntry& child) { return child.FetchCatalogue(useCache, table); });
}

// ---------------------------------------------------------------------------------------------

CNamedEntryCache::CNamedEntryCache(CSourceAccountList& accounts)
    : accounts_(&accounts)
{
}

CNamedEntryCache::~CNamedEntryCache() = default;

CSourceAccount* CNamedEntryCache::FindAccount(std::string_view serverLocation)
{
    // The account joins the list even if the login is then cancelled; the next call finds it with
    // empty credentials and asks again.
    CSourceAccount& account = CSourceAccount::FindOrCreate(*accounts_, serverLocation);
    // After a cancelled login the user name is empty and the test stops there; reading the
    // password would open the dialog a second time.
    if (account.GetUserName().empty() || account.GetPassword().empty())
        return nullptr;
    return &account;
}

namespace {

// The fetch through a server's entry, made (after its login) when the server is new.
template <class Fetch>
auto FetchThroughServer(CEntryList<CDataSourceEntry>& entries, std::string_view location,
    CNamedEntryCache& cache, Fetch fetch) -> decltype(fetch(std::declval<CDataSourceEntry&>()))
{
    CDataSourceEntry* found = nullptr;
    for (const std::unique_ptr<CDataSourceEntry>& entry : entries)
        if (TextEqualsIgnoringCase(entry->Account().GetServerLocation(), location)) {
            found = entry.get();
            break;
        }
    // Runs only when no entry matched. For a known server the login, if one is needed, happens
    // when the request is filled in.
    auto make = [&]() -> std::unique_ptr<CDataSourceEntry> {
        // If the fetch fails, the new entry goes but the account keeps its accepted credentials,
        // so another try does not ask for them.
        CSourceAccount* account = cache.FindAccount(location);
        return account ? std::make_unique<CDataSourceEntry>(*account) : nullptr;
    };
    return FetchThrough(entries, found, make, fetch);
}

} // namespace

const std::vector<std::string>* CNamedEntryCache::FetchPairList(
    bool useCache, std::string_view serverLocation)
{
    return FetchThroughServer(entries_, serverLocation, *this,
        [&](CDataSourceEntry& entry) { return entry.FetchPairList(useCache); });
}

const CEntryList<CSourceChildEntry>* CNamedEntryCache::FetchChildren(
    bool useCache, std::string_view serverLocation)
{
    return FetchThroughServer(entries_, serverLocation, *this,
        [&](CDataSourceEntry& entry) { return entry.FetchChildren(useCache); });
}

const CEntryList<CCatalogEntry>* CNamedEntryCache::FetchChildList(
    bool useCache, std::string_view serverLocation, std::string_view dataSource)
{
    return FetchThroughServer(entries_, serverLocation, *this,
        [&](CDataSourceEntry& entry) { return entry.FetchChildList(useCache, dataSource); });
}

const std::vector<CCatalogListingRecord>* CNamedEntryCache::FetchChildCatalogue(
    bool useCache, std::string_view serverLocation, std::string_view dataSource, std::string_view table)
{
    return FetchThroughServer(entries_, serverLocation, *this,
        [&](CDataSourceEntry& entry) { return entry.FetchChildCatalogue(useCache, dataSource, table); });
}
