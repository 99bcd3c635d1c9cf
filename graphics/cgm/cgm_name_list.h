// The CGM font list: face names that a reader collects from FONT LIST elements and that the
// CGM writer writes as its FONT LIST. Names are UTF-8 and at most 32 characters long.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class CNameList {
public:
    static constexpr size_t kMaxNameCharacters = 32;
    static constexpr size_t kGrowth = 64;

    struct Entry {
        std::string name;
        std::string text; // the style name where the writer keeps one, else empty
        int key1 = 0; // the writer keeps the weight and the italic flag here
        int key2 = 0;
    };

    void Add(std::string_view name) { AddEntry(name, {}, 0, 0); }
    // Appends unless an entry with the same name (ignoring case) and keys is there already.
    void AddEntry(std::string_view name, std::string_view text, int key1, int key2);
    // Index of the first entry with that name ignoring case, or -1.
    int Find(std::string_view name) const;
    int FindEntry(std::string_view name, int key1, int key2) const;

    int GetCount() const { return int(entries_.size()); }
    const Entry& GetAt(int index) const { return entries_[size_t(index)]; }
    const std::string& GetText(int index) const { return entries_[size_t(index)].text; }
    void RemoveAll() { entries_.clear(); }

    // Cuts a UTF-8 name to its first 32 characters.
    static std::string CutName(std::string_view name);

private:
    std::vector<Entry> entries_;
};

// Case-insensitive equality of UTF-8 texts (full Unicode case folding through Qt).
bool CgmNamesEqual(std::string_view a, std::string_view b);
