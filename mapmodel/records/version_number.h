// The three-part version (major, minor, revision) that heads every stored record and decides
// which fields it holds. Parts the text does not give are 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CVersionNumber {
public:
    explicit CVersionNumber(std::string_view text);

    const std::string& GetText() const { return text_; }
    std::int32_t GetMajor() const { return major_; }
    std::int32_t GetMinor() const { return minor_; }
    std::int32_t GetRevision() const { return revision_; }

    bool IsEqual(const CVersionNumber& other) const;
    bool IsGreater(const CVersionNumber& other) const;
    bool IsGreaterOrEqual(const CVersionNumber& other) const;
    bool IsGreaterOrEqual(std::string_view otherText) const
    {
        return IsGreaterOrEqual(CVersionNumber(otherText));
    }
    // Throws CStorageException 6 when this (stored) version is newer than the current one.
    void CheckNotNewer(std::string_view currentText) const;

private:
    std::string text_;
    std::int32_t major_ = 0;
    std::int32_t minor_ = 0;
    std::int32_t revision_ = 0;
};
