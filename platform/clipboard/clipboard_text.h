// Puts a text on the clipboard as plain text. A clipboard that cannot be reached (message 62362)
// or that does not take the text (62364) is reported to the user and gives false; this
// platform's clipboard has no opening, emptying or closing that could fail (62363, 62365).
#pragma once

#include <string>

class QClipboard;

bool CopyTextToClipboard(const std::string& text);
// The same on the given clipboard; none is a clipboard that cannot be reached.
bool CopyTextToClipboard(const std::string& text, QClipboard* clipboard);
