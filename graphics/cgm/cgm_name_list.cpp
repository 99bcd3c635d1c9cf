/*
 * Keeps names in the order they were added, without repeats of the same name and keys. AddEntry
 * cuts a name before searching, so long names that agree in their first 32 characters count as
 * one. Find and FindEntry compare the name as given, so a longer one must go through CutName first
 * to match.
 */
#include "graphics/cgm/cgm_name_list.h"

#include "platform/text/utf8.h"

#include <algorithm>

namespace {

bool IsContinuationByte(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

} // namespace

bool CgmNamesEqual(std::string_view a, std::string_view b)
{
    return EqualIgnoringCase(a, b);
}

std::string CNameList::CutName(std::string_view name)
{
    size_t characters = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        // Counts only bytes that start a character, so the cut falls just before the 33rd
        // character and never inside one: 32 two-byte characters keep all 64 bytes.
        if (!IsContinuationByte(static_cast<unsigned char>(name[i])) && characters++ == kMaxNameCharacters)
            return std::string(name.substr(0, i));
    }
    return std::string(name);
}

void CNameList::AddEntry(std::string_view name, std::string_view text, int key1, int key2)
{
    std::string cut = CutName(name);
    if (FindEntry(cut, key1, key2) >= 0)
        return;
    if (entries_.size() == entries_.capacity())
        entries_.reserve(entries_.size() + kGrowth);
    entries_.push_back(Entry {std::move(cut), std::string(text), key1, key2});
}

int CNameList::Find(std::string_view name) const
{
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (CgmNamesEqual(entries_[i].name, name))
            return int(i);
    }
    return -1;
}

int CNameList::FindEntry(std::string_view name, int key1, int key2) const
{
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (e.key1 == key1 && e.key2 == key2 && CgmNamesEqual(e.name, name))
            return int(i);
    }
    return -1;
}
