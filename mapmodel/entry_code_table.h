// The table of command codes that a map's command entries name: each code's display text and
// whether the command takes an argument text. The map model only stores and edits the entries.
#pragma once

#include <cstdint>
#include <string>

// The number of codes.
int GetEntryCodeCount();
// The code at a position (0 past the last).
std::int32_t GetEntryCode(int index);
// The display text of the code at a position (empty past the last).
void LoadEntryCodeText(std::string& text, int index);
// Whether the command at a position takes an argument text.
bool GetEntryCodeFlag(int index);
// The position of a code, or -1.
int FindEntryCode(std::int32_t code);
