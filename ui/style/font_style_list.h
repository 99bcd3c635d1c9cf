// The styles of one font family as the font enumeration delivers them, kept ordered by weight,
// upright before italic at equal weight, and otherwise in the order they came.
#pragma once

#include "graphics/font_description.h"

#include <string_view>
#include <vector>

class CFontStyleList {
public:
    // Inserts a copy before the first heavier record, or the first italic one of equal weight
    // when the new one is upright; else at the end.
    void InsertSorted(const FontStyleRecord& record);
    int GetCount() const { return int(records_.size()); }
    // index must be below the count.
    const FontStyleRecord& GetAt(int index) const { return records_[size_t(index)]; }
    // The first record of that style name, ignoring case; none when there is none.
    const FontStyleRecord* FindByStyleName(std::string_view styleName) const;
    // The first record of that weight that is italic exactly when italic is non-zero.
    const FontStyleRecord* FindByWeight(int weight, int italic) const;

private:
    std::vector<FontStyleRecord> records_;
};
