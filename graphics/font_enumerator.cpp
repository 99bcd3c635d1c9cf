/*
 * Hands out the installed TrueType styles, one record per call. The first Next runs Enumerate,
 * which gathers the styles of each family into records_; later calls step nextIndex_ through that
 * list and return false once it is used up.
 */
#include "graphics/font_enumerator.h"

#include "platform/fonts/font_locator.h"

#include <new>

namespace {

constexpr size_t kRecordGrowth = 32;

std::unique_ptr<FontStyleRecord> MakeRecord(const InstalledFontStyle& style)
{
    auto record = std::make_unique<FontStyleRecord>();
    SetFontName(record->faceName, style.family);
    SetFontName(record->styleName, style.style);
    record->weight = style.weight;
    record->italic = style.italic ? 1 : 0;
    return record;
}

} // namespace

CFontEnumerator::CFontEnumerator(int callerValue)
    : callerValue_(callerValue)
{
}

CFontEnumerator::~CFontEnumerator() = default;

void CFontEnumerator::Enumerate()
{
    records_.clear();
    failed_ = false;
    for (const std::string& family : ListTrueTypeFamilies()) {
        for (const InstalledFontStyle& style : ListTrueTypeStyles(family)) {
            try {
                // Room is made 32 slots at a time before the record is built, so push_back need
                // not reallocate.
                if (records_.size() == records_.capacity())
                    records_.reserve(records_.capacity() + kRecordGrowth);
                records_.push_back(MakeRecord(style));
            } catch (const std::bad_alloc&) {
                failed_ = true; // the run goes on; reported at its end
            }
        }
    }
    // Set before the throw, so after a failed run the next call to Next hands out the records that
    // were made instead of enumerating again.
    enumerated_ = true;
    if (failed_)
        throw std::bad_alloc();
}

bool CFontEnumerator::Next(FontStyleRecord& record)
{
    if (!enumerated_)
        Enumerate();
    if (nextIndex_ >= records_.size())
        return false;
    record = *records_[nextIndex_++];
    return true;
}
