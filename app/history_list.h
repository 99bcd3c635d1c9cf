// The locations opened, most recent first, each with a display name and whether it was opened
// in this run. Read from the profile at start-up and written back when the list is deleted.
// Keys compare without regard to case. In the profile an entry is "key,name"; commas and
// backslashes inside either are written as "\," and "\\" so that a location with a comma comes
// back whole, while entries written without escapes still read as before.
#pragma once

#include <QSettings>

#include <list>
#include <string>
#include <vector>

struct CHistoryEntry {
    int visited = 0;
    std::string name;
    std::string key;
};

class CHistoryList {
public:
    static constexpr int kDefaultMaximumCount = 10;
    // The history menu has this many command ids of its own; a larger stored maximum is cut
    // to it, which also bounds the entries read from a damaged profile.
    static constexpr int kMaximumCountLimit = 100;

    explicit CHistoryList(QSettings& profile);
    ~CHistoryList();
    CHistoryList(const CHistoryList&) = delete;
    CHistoryList& operator=(const CHistoryList&) = delete;

    // 0 when the stored maximum is below 1 (the list stays empty and takes nothing), else 1.
    int LoadFromProfile();
    // Adds or moves an entry; 0 when the list takes nothing.
    int Add(const std::string& key, const std::string& name, int visited);
    // The keys of the entries opened in this run, most recent first.
    int AppendNamedEntries(std::vector<std::string>& keys) const;
    // The keys of all entries, most recent first.
    int AppendAllEntries(std::vector<std::string>& keys) const;

    int GetMaximumCount() const { return maximumCount_; }
    const std::list<CHistoryEntry>& Entries() const { return entries_; }

    // The profile value of an entry and back.
    static std::string EncodeEntry(const std::string& key, const std::string& name);
    static bool DecodeEntry(const std::string& value, std::string& key, std::string& name);

private:
    void WriteToProfile();

    QSettings& profile_;
    int maximumCount_ = kDefaultMaximumCount;
    std::list<CHistoryEntry> entries_;
};
