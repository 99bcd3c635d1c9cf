/*
 * Matches layer names against the pairs of a link and moves the whole definition to and from its
 * record. ReadFromStream fetches the record into a buffer and Parse takes it apart; WriteToStream
 * fills a buffer in the same field order before handing it to the stream. The mode matters only to
 * AppliesToAny: FindPair searches the pairs in either mode.
 */
#include "mapmodel/link_definition.h"

#include "mapmodel/records/record_stream.h"
#include "mapmodel/records/record_versions.h"
#include "mapmodel/storage_exception.h"
#include "mapmodel/text_compare.h"

#include <algorithm>
#include <new>

namespace {

constexpr std::size_t kMaxPairs = 65535; // the record's 16-bit count

} // namespace

int CLinkDefinition::SetPairs(const std::vector<CLinkPair>& pairs)
{
    pairs_ = pairs;
    return 1;
}

bool CLinkDefinition::AppliesToAny(const std::vector<std::string>& layerNames) const
{
    if (mode_ == kEveryLayer)
        return true;
    return std::any_of(layerNames.begin(), layerNames.end(), [this](const std::string& name) {
        return std::any_of(pairs_.begin(), pairs_.end(),
            [&name](const CLinkPair& pair) { return TextEqualsIgnoringCase(pair.layerName, name); });
    });
}

bool CLinkDefinition::FindPair(const std::string& layerName, CLinkPair& pair) const
{
    // An empty name never matches, not even a pair whose own layer name is empty; pair stays
    // untouched whenever false is returned.
    if (layerName.empty())
        return false;
    auto it = std::find_if(pairs_.begin(), pairs_.end(),
        [&](const CLinkPair& p) { return TextEqualsIgnoringCase(p.layerName, layerName); });
    if (it == pairs_.end())
        return false;
    pair = *it;
    return true;
}

void CLinkDefinition::ReadFromStream(CompoundStream& stream)
{
    CRecordBuffer buffer = ReadRecordStream(stream);
    Parse(buffer);
}

void CLinkDefinition::Parse(CRecordBuffer& buffer)
{
    ReadRecordVersion(buffer, g_linkDefinitionVersion);
    buffer.ReadString(name_);
    buffer.ReadString(targetAddress_);
    buffer.ReadString(secondText_);
    mode_ = buffer.ReadInt(16);
    int count = buffer.ReadInt(16);
    // Each pair is read before it is kept: a count the record cannot back ends in code 4, not
    // in a large array.
    for (int i = 0; i < count; ++i) {
        CLinkPair pair;
        buffer.ReadString(pair.layerName);
        buffer.ReadString(pair.value);
        try {
            pairs_.push_back(std::move(pair));
        } catch (const std::bad_alloc&) {
            // Running out of memory counts as a failed read, so callers meet the same exception
            // type as for a bad record.
            throw CStorageException(CStorageException::kReadFailed);
        }
    }
    buffer.ReadString(everyLayerText_);
}

void CLinkDefinition::WriteToStream(CompoundStream& stream) const
{
    // Checked before anything is written: 65536 needs 17 bits, and cut to 16 it would read back as
    // 0 pairs, with the first pair's layer name taken for the every-layer text.
    if (pairs_.size() > kMaxPairs)
        throw CStorageException(CStorageException::kWriteFailed);
    CRecordBuffer buffer(256);
    buffer.WriteStoredString(g_linkDefinitionVersion);
    buffer.WriteString(name_);
    buffer.WriteString(targetAddress_);
    buffer.WriteString(secondText_);
    buffer.WriteInt(mode_, 16);
    buffer.WriteInt(static_cast<std::int32_t>(pairs_.size()), 16);
    for (const auto& pair : pairs_) {
        buffer.WriteString(pair.layerName);
        buffer.WriteString(pair.value);
    }
    buffer.WriteString(everyLayerText_);
    WriteRecordStream(stream, buffer);
}
