/*
 * Keeps the opened locations in a bounded list and carries it between runs through QSettings.
 * LoadFromProfile feeds the stored entries to Add, which strips credentials, merges duplicates and
 * keeps the bound; the destructor writes the list back under numbers from 1, the front entry
 * first. LoadFromProfile must therefore run before the list is destroyed, or the stored entries
 * give way to what was added in this run. The settings object is held by reference and has to
 * outlive the list.
 */
#include "app/history_list.h"

#include "app/app_profile.h"
#include "platform/net/http_location.h"
#include "platform/text/utf8.h"

#include <algorithm>
#include <climits>

namespace {

constexpr const char* kCountKey = "History/Count";

std::string EntryKey(int n)
{
    return "History/Entry" + std::to_string(n);
}

// The backslash is escaped as well as the comma: otherwise a key ending in a backslash would turn
// the separator after it into an escaped comma, and key and name would read as one token.
std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == ',' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

// The comma-separated tokens of a value, empty ones skipped, "\," and "\\" read as the
// character itself.
std::vector<std::string> Tokens(const std::string& value)
{
    std::vector<std::string> tokens;
    std::string token;
    for (std::size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        // A backslash before another character stands for itself, so C:\maps reads unchanged,
        // while a\,b,Town gives the tokens "a,b" and "Town".
        if (c == '\\' && i + 1 < value.size() && (value[i + 1] == ',' || value[i + 1] == '\\')) {
            token += value[++i];
        } else if (c == ',') {
            if (!token.empty())
                tokens.push_back(token);
            token.clear();
        } else {
            token += c;
        }
    }
    if (!token.empty())
        tokens.push_back(token);
    return tokens;
}

} // namespace

CHistoryList::CHistoryList(QSettings& profile)
    : profile_(profile)
{
}

CHistoryList::~CHistoryList()
{
    WriteToProfile();
}

std::string CHistoryList::EncodeEntry(const std::string& key, const std::string& name)
{
    return Escaped(key) + "," + Escaped(name);
}

bool CHistoryList::DecodeEntry(const std::string& value, std::string& key, std::string& name)
{
    // A value without tokens, such as an empty one or commas alone, fails and leaves key and name
    // untouched.
    std::vector<std::string> tokens = Tokens(value);
    if (tokens.empty())
        return false;
    key = tokens[0];
    // An entry stored without a name shows its key.
    name = tokens.size() > 1 ? tokens[1] : tokens[0];
    return true;
}

int CHistoryList::LoadFromProfile()
{
    int stored = profile::ReadInt(profile_, kCountKey, kDefaultMaximumCount, INT_MIN, INT_MAX);
    // A stored 500 becomes 100 and a negative count becomes 0.
    maximumCount_ = std::clamp(stored, 0, kMaximumCountLimit);
    if (maximumCount_ == 0)
        return 0;
    // Add puts each entry at the front, so reading from the highest number down leaves entry 1
    // first. Numbers without a value are passed over.
    for (int n = maximumCount_; n >= 1; --n) {
        std::string key;
        std::string name;
        if (DecodeEntry(profile::ReadText(profile_, EntryKey(n).c_str()), key, name))
            Add(key, name, 0);
    }
    return 1;
}

int CHistoryList::Add(const std::string& location, const std::string& name, int visited)
{
    if (maximumCount_ == 0)
        return 0;
    // A user name and password never enter the history, nor stay in one stored before.
    const std::string key = LocationWithoutCredentials(location);
    auto found = std::find_if(entries_.begin(), entries_.end(),
        [&](const CHistoryEntry& entry) { return EqualIgnoringCase(entry.key, key); });
    CHistoryEntry entry;
    if (found != entries_.end()) {
        // An entry already opened in this run keeps its place and its mark and takes only the new
        // name.
        if (found->visited) {
            found->name = name;
            return 1;
        }
        entries_.erase(found);
    }
    entry.visited = visited;
    entry.key = key;
    entry.name = name;
    // Room is made before the insertion: with a maximum of 10, the tenth entry goes when an
    // eleventh location arrives. The maximum is at least 1 here, so the list is not empty.
    if (static_cast<int>(entries_.size()) >= maximumCount_)
        entries_.pop_back();
    entries_.push_front(std::move(entry));
    return 1;
}

int CHistoryList::AppendNamedEntries(std::vector<std::string>& keys) const
{
    int looked = 0;
    for (auto it = entries_.begin(); it != entries_.end() && looked < maximumCount_; ++it, ++looked)
        if (it->visited)
            keys.push_back(it->key);
    return 1;
}

int CHistoryList::AppendAllEntries(std::vector<std::string>& keys) const
{
    int looked = 0;
    for (auto it = entries_.begin(); it != entries_.end() && looked < maximumCount_; ++it, ++looked)
        keys.push_back(it->key);
    return 1;
}

void CHistoryList::WriteToProfile()
{
    profile::WriteInt(profile_, kCountKey, maximumCount_);
    int n = 0;
    for (auto it = entries_.begin(); it != entries_.end() && n < maximumCount_; ++it)
        profile::WriteText(profile_, EntryKey(++n).c_str(), EncodeEntry(it->key, it->name));
    // The list is spent after this, which suits the destructor as the only caller.
    entries_.clear();
    // Entries left over from a longer list go, up to the first number that has none.
    for (int next = n + 1; !profile::ReadText(profile_, EntryKey(next).c_str()).empty(); ++next)
        profile_.remove(QString::fromStdString(EntryKey(next)));
    profile_.sync();
}
