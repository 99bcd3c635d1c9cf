// Puts a text on the clipboard as plain text; a clipboard that cannot be reached is reported to
// the user (message 62362) and gives false.
#pragma once

#include <string>

bool CopyTextToClipboard(const std::string& text);
