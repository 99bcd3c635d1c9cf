// The stored names of the four classification kinds, and the picture-symbol kind's own logic.
#include "mapmodel/area_classification.h"
#include "mapmodel/line_classification.h"
#include "mapmodel/picture_symbol_classification.h"
#include "mapmodel/storage_exception.h"
#include "mapmodel/symbol_classification.h"

#include <algorithm>

namespace {

// Item streams are named by the prefix and the item's index; the lengths leave room for any
// index within the format's 31 characters.
constexpr std::string_view kAreaItemPrefix = "AreaStyleItemStream_";
// The longest prefix, with 21 characters, leaves 10 of the 31 for the index, just enough for
// 2147483647.
constexpr std::string_view kLineItemPrefix = "LinesStyleItemStream_";
constexpr std::string_view kPictureItemPrefix = "PicStyleItemStream_";
constexpr std::string_view kSymbolItemPrefix = "FontStyleItemStr_";
constexpr std::string_view kAreaLabelStyleName = "LabelStyleOfArea";
constexpr std::string_view kLineLabelStyleName = "LabelStyleOfLines";
constexpr std::string_view kPictureLabelStyleName = "LabelStyleOfPic";
// Loading finds streams by these names and passes over others without an error, so items saved
// under a different prefix would be left out.
static_assert(kAreaItemPrefix.size() == 20 && kLineItemPrefix.size() == 21 && kPictureItemPrefix.size() == 19
    && kSymbolItemPrefix.size() == 17);
static_assert(kAreaLabelStyleName.size() == 16 && kLineLabelStyleName.size() == 17
    && kPictureLabelStyleName.size() == 15);

} // namespace

CClassification::ItemStorage CAreaClassification::Format() const
{
    return {kAreaItemPrefix, kAreaLabelStyleName, CStorageException::kStreamMissing};
}

CClassification::ItemStorage CLineClassification::Format() const
{
    return {kLineItemPrefix, kLineLabelStyleName, CStorageException::kWriteFailed};
}

CClassification::ItemStorage CPictureSymbolClassification::Format() const
{
    return {kPictureItemPrefix, kPictureLabelStyleName, CStorageException::kWriteFailed};
}

void CSymbolClassification::LoadItems(CompoundStorage& storage)
{
    // The empty label-style name makes LoadItemStreams skip that stream, so no label style is
    // needed for this kind.
    LoadItemStreams(storage, {kSymbolItemPrefix, {}, CStorageException::kWriteFailed});
}

void CSymbolClassification::SaveItems(CompoundStorage& storage) const
{
    SaveItemStreams(storage, {kSymbolItemPrefix, {}, CStorageException::kWriteFailed});
}

int CPictureSymbolClassification::UsesPicture(const std::string& name) const
{
    // Item 0 counts too, and names must match exactly, including case.
    for (int i = 0; i < GetItemCount(); ++i)
        if (GetItem(i)->GetPictureName() == name)
            return 1;
    return 0;
}

int CPictureSymbolClassification::GetSizeScaling(
    double largestSize, double& smallestItemSize, double& largestItemSize, double& base, double& factor) const
{
    if (GetKind() == kUnclassified || GetItemCount() == 0)
        return 0;
    // Item 0 seeds both ends, which are written even if the sizes turn out equal and 0 is
    // returned; base and factor are set only on success.
    smallestItemSize = largestItemSize = GetItem(0)->GetSize();
    for (int i = 1; i < GetItemCount(); ++i) {
        smallestItemSize = std::min<double>(smallestItemSize, GetItem(i)->GetSize());
        largestItemSize = std::max<double>(largestItemSize, GetItem(i)->GetSize());
    }
    // Sizes from a damaged record may be NaN: no scaling then either.
    if (!(largestItemSize > smallestItemSize))
        return 0;
    base = largestSize * kLegendInset;
    // The smallest item maps to base and the largest to largestSize by base + (size -
    // smallestItemSize) * factor. If largestSize is 20, base comes to 4 and the item sizes run
    // from 8 to 16, factor is 16 / 8 = 2, and size 12 gives 4 + 4 * 2 = 12. The test above keeps
    // the divisor over zero.
    factor = (largestSize - base) / (largestItemSize - smallestItemSize);
    return 1;
}
