// Conversion between the program's UTF-8 text and the code page of stored bytes (records,
// CGM strings, request texts and replies). Windows-1252 unless set otherwise. Stored text is
// in a single-byte code page; its table is built once through iconv.
#pragma once

#include <string>
#include <string_view>

// Sets the code page of stored text by its iconv name; false (and no change) when iconv does
// not know it or it is not a single-byte code page.
bool SetStoredCodePage(const std::string& name);
const std::string& StoredCodePage();

// Stored bytes to UTF-8. A byte that has no character in the code page becomes the code
// point of the same number (as 0x81 -> U+0081), so that such bytes survive a round trip.
std::string StoredToUtf8(std::string_view stored);

// UTF-8 to stored bytes. A character the code page cannot hold becomes '?'; U+0080..U+009F
// that stand for unassigned bytes go back to those bytes. Invalid UTF-8 sequences become '?'.
std::string Utf8ToStored(std::string_view utf8);
