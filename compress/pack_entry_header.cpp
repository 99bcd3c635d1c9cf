/*
 * Decodes an entry header at the source slot's position into a PackEntry, in the order the bytes
 * lie: an eight-byte lead, the name, a fixed block, then the extra field, which is passed over by
 * seeking. Each part is checked before the next is read, because the lead gives the name's length
 * and the fixed block gives the extra field's. On success the slot stands just past the extra
 * field; on failure it stays where the failing step left it.
 */
#include "compress/pack_entry_header.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "compress/pack_file_slots.h"
#include "compress/pack_paths.h"
#include "compress/pack_state.h"

namespace {

bool NeedsNewerEngine(int versionNeeded)
{
    // The high four bits hold the major version and the low four the minor: 0x10 is 1.0 and is
    // accepted, 0x11 is 1.1 and is refused.
    const int major = (versionNeeded >> 4) & 0x0F;
    const int minor = versionNeeded & 0x0F;
    return major > kPackEngineMajorVersion
        || (major == kPackEngineMajorVersion && minor > kPackEngineMinorVersion);
}

void FillFixedFields(PackEntry& entry, const std::uint8_t* b)
{
    // Offsets count from the first byte after the name; the last field takes bytes 31 and 32, so b
    // must hold all kPackHeaderFixedBytes.
    entry.time = PackReadLittleEndian(4, b + 0);
    entry.mode = static_cast<std::uint16_t>(PackReadLittleEndian(2, b + 4));
    entry.firstId = static_cast<std::int32_t>(PackReadLittleEndian(2, b + 6));
    entry.secondId = static_cast<std::int32_t>(PackReadLittleEndian(2, b + 8));
    entry.compressedSize = PackReadLittleEndian(4, b + 10);
    entry.originalSize = PackReadLittleEndian(4, b + 14);
    entry.crc = PackReadLittleEndian(4, b + 18);
    entry.method = b[22];
    entry.host = b[23];
    entry.flags = b[24];
    entry.reservedValue = b[25];
    entry.volume = b[26];
    entry.checkBytes = {b[27], b[28]};
    entry.reservedBytes = {b[29], b[30]};
    entry.extraLength = static_cast<std::int32_t>(PackReadLittleEndian(2, b + 31));
}

void NormaliseName(PackState& state, PackEntry& entry)
{
    std::string name(entry.name.data(), static_cast<std::size_t>(entry.nameLength));
    const std::uint16_t upperCase = state.upperCaseNames;
    // Upper-casing is switched off for this one call and put back afterwards, as the setting
    // belongs to the whole state.
    if (entry.host == kPackHostKeepsCase)
        state.upperCaseNames = 0;
    PackNormalisePath(state, name);
    state.upperCaseNames = upperCase;
    std::memcpy(entry.name.data(), name.data(), name.size());
}

} // namespace

std::uint32_t PackReadLittleEndian(int byteCount, const std::uint8_t* bytes)
{
    std::uint32_t value = 0;
    // Starts at the highest byte: 34 12 gives 0x12, then 0x1234. Counts above 4 are cut to 4.
    for (int i = std::min(byteCount, 4) - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

int PackReadEntryHeader(PackState& state, PackEntry& entry)
{
    const int slot = entry.sourceSlot;
    if (!PackIsOpenSlot(state, slot))
        return kPackBadSlot;
    std::array<std::uint8_t, 8> lead {};
    const std::size_t got = PackReadFile(state, slot, lead.data(), lead.size());
    // Position 0 after the failed read means that the file gave no bytes at all; a file of three
    // bytes stands at 3 and is a bad header.
    if (got < lead.size() || !std::equal(kPackSignature.begin(), kPackSignature.end(), lead.begin()))
        return PackTell(state, slot) == 0 ? kPackEmptyFile : kPackBadHeader;
    entry.versionMade = lead[4];
    entry.versionNeeded = lead[5];
    if (NeedsNewerEngine(entry.versionNeeded))
        return kPackNewerVersion;
    const int nameLength = static_cast<int>(PackReadLittleEndian(2, lead.data() + 6));
    // The name is read straight into the entry's array, so its length has to be bounded first.
    if (nameLength > kPackMaxNameLength) {
        entry.nameLength = 0;
        return kPackBadHeader;
    }
    entry.name.fill('\0');
    std::array<std::uint8_t, kPackHeaderFixedBytes> fixed {};
    if (PackReadFile(state, slot, entry.name.data(), static_cast<std::size_t>(nameLength))
            != static_cast<std::size_t>(nameLength)
        || PackReadFile(state, slot, fixed.data(), fixed.size()) != fixed.size()) {
        entry.nameLength = 0;
        entry.name.fill('\0');
        return kPackBadHeader; // cut short
    }
    entry.nameLength = nameLength;
    FillFixedFields(entry, fixed.data());
    // The extra field is skipped; a file that ends inside it is cut short.
    const std::int64_t extraStart = PackTell(state, slot);
    // Seeking past the end of a file succeeds, so the end must be measured: an extra field of 10
    // bytes at 60 needs a file of at least 70.
    const std::int64_t end = PackSeek(state, slot, 0, 2);
    if (extraStart < 0 || end < extraStart + entry.extraLength
        || PackSeek(state, slot, extraStart + entry.extraLength, 0) < 0)
        return kPackBadHeader;
    if (state.normaliseNames)
        NormaliseName(state, entry);
    // An empty name is reported last, when the fields are filled and the extra field is passed.
    return nameLength == 0 ? kPackEmptyName : kPackOk;
}
