// Values by keyword in texts such as view requests ("lat=50.1&lon=8.6&width=12"): each caller asks
// for the keywords it knows, one at a time. The keyword includes its '=' and is found anywhere in
// the text, regardless of letter case; the first occurrence wins.
#pragma once

#include <string>
#include <string_view>

// The text after the keyword up to the end character (or the end); false when the keyword does
// not occur (value unchanged).
bool GetKeywordText(std::string_view text, std::string_view keyword, char endCharacter, std::string& value);
// The same value read as a number in the "C" locale; 0 when it does not begin with one. True
// whenever the keyword occurs.
bool GetKeywordNumber(std::string_view text, std::string_view keyword, char endCharacter, double& value);
