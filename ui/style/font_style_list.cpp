/*
 * Keeps a family's styles in order by placing each new record on insertion, so no sort follows and
 * both lookups are plain scans in which the first match wins.
 */
#include "ui/style/font_style_list.h"

#include "platform/text/utf8.h"

#include <algorithm>

namespace {

bool OrdersBefore(const FontStyleRecord& existing, const FontStyleRecord& inserted)
{
    // A full tie gives false, so a duplicate goes after its equals; with 400 upright and 400
    // italic held, another 400 upright lands between them.
    return existing.weight > inserted.weight
        || (existing.weight == inserted.weight && existing.italic != 0 && inserted.italic == 0);
}

} // namespace

void CFontStyleList::InsertSorted(const FontStyleRecord& record)
{
    const auto at = std::find_if(records_.begin(), records_.end(),
        [&](const FontStyleRecord& existing) { return OrdersBefore(existing, record); });
    records_.insert(at, record);
}

const FontStyleRecord* CFontStyleList::FindByStyleName(std::string_view styleName) const
{
    for (const FontStyleRecord& r : records_)
        if (EqualIgnoringCase(r.styleName, styleName))
            return &r;
    return nullptr;
}

const FontStyleRecord* CFontStyleList::FindByWeight(int weight, int italic) const
{
    for (const FontStyleRecord& r : records_)
        if (r.weight == weight && (r.italic != 0) == (italic != 0))
            return &r;
    return nullptr;
}
