/*
 * Copies command entries to and from record fields and finds the display text of their codes; the
 * reading order must mirror the writing order.
 */
#include "mapmodel/command_entry.h"

#include "mapmodel/entry_code_table.h"
#include "mapmodel/records/record_buffer.h"

void CCommandEntry::GetCommandText(std::string& text) const
{
    text.clear();
    int index = FindEntryCode(GetCommandCode());
    if (index >= 0)
        LoadEntryCodeText(text, index);
}

void CCommandEntry::WriteFields(CRecordBuffer& buffer) const
{
    buffer.WriteInt(type_, 16);
    buffer.WriteString(text_);
    buffer.WriteInt(GetCommandCode(), 16);
    buffer.WriteString(GetArgument());
}

void CCommandEntry::ReadFields(CRecordBuffer& buffer)
{
    // The fields are set one by one, so a throw partway leaves the earlier ones changed.
    type_ = buffer.ReadInt(16);
    buffer.ReadString(text_);
    SetCommandCode(buffer.ReadInt(16));
    std::string argument;
    buffer.ReadString(argument);
    SetArgument(argument);
}
