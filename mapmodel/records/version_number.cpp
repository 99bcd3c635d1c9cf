/*
 * Parses a version text into three integers and compares them by weight: major, then minor, then
 * revision. The original text is kept beside the numbers. CheckNotNewer builds on the same
 * comparison to refuse records.
 */
#include "mapmodel/records/version_number.h"

#include "mapmodel/integer_scan.h"
#include "mapmodel/storage_exception.h"

#include <array>
#include <tuple>

namespace {

constexpr std::string_view kVersionPattern = "%d.%d.%d";

} // namespace

CVersionNumber::CVersionNumber(std::string_view text)
    : text_(text)
{
    std::array<std::int32_t, 3> parts {};
    ScanIntegers(text_, kVersionPattern, parts);
    major_ = parts[0];
    minor_ = parts[1];
    revision_ = parts[2];
}

bool CVersionNumber::IsEqual(const CVersionNumber& other) const
{
    return major_ == other.major_ && minor_ == other.minor_ && revision_ == other.revision_;
}

bool CVersionNumber::IsGreater(const CVersionNumber& other) const
{
    // Compares numbers, not characters: 2.10.0 is greater than 2.9.5 because 10 > 9.
    return std::tie(major_, minor_, revision_) > std::tie(other.major_, other.minor_, other.revision_);
}

bool CVersionNumber::IsGreaterOrEqual(const CVersionNumber& other) const
{
    return IsGreater(other) || IsEqual(other);
}

void CVersionNumber::CheckNotNewer(std::string_view currentText) const
{
    // An equal version passes; against 2.0.0, a stored 2.0.1 throws.
    if (IsGreater(CVersionNumber(currentText)))
        throw CStorageException(CStorageException::kNewerVersion);
}
