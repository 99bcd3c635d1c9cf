// CHitList: the (object, layer) pairs that a pick found, in the order found. Entries live in pages
// of 256 that never move; nothing is removed.
#pragma once

#include <array>
#include <memory>
#include <vector>

class CGraphicLayer;
class CGraphicObject;

struct HitEntry {
    CGraphicObject* object = nullptr;
    CGraphicLayer* layer = nullptr;
};

class CHitList {
public:
    static constexpr int kPageSize = 256;
    static constexpr int kPageTableStep = 32;

    void Add(CGraphicObject* object, CGraphicLayer* layer);
    int GetCount() const { return count_; }
    // An empty entry for an index outside 0 .. count - 1.
    HitEntry GetAt(int index) const;
    int GetPageCount() const { return int(pages_.size()); }
    int GetPageTableCapacity() const { return pageTableCapacity_; }

private:
    using Page = std::array<HitEntry, kPageSize>;
    std::vector<std::unique_ptr<Page>> pages_;
    int pageTableCapacity_ = 0;
    int count_ = 0;
};
