// The map's settings record: the map's own command entries in stored order, behind the shared
// record version and a 16-bit count.
#pragma once

#include "mapmodel/command_entry.h"

#include <memory>
#include <vector>

class CompoundStream;
class CRecordBuffer;

using CommandEntryList = std::vector<std::unique_ptr<CCommandEntry>>;

// Throws 5 when the entries cannot be written, also when there are more than the 16-bit count
// can hold (the rest would be lost without a word).
void WriteSettingsRecord(const CommandEntryList& entries, CRecordBuffer& buffer);
void WriteSettingsStream(const CommandEntryList& entries, CompoundStream& stream);
// Appends the stored entries. Throws 4 for a short record (the entries read before the one that
// ran short are kept) and 6 for a newer record.
void ReadSettingsRecord(CommandEntryList& entries, CRecordBuffer& buffer);
void ReadSettingsStream(CommandEntryList& entries, CompoundStream& stream);
