// Puts a text on the clipboard as plain text. A clipboard that cannot be reached (kMsgClipboardCannotOpen)
// or that does not take the text (kMsgClipboardRefusedText) is reported to the user and gives false; this
// platform's clipboard has no opening, emptying or closing that could fail (kMsgClipboardCannotEmpty,
// kMsgClipboardCannotClose).
#pragma once

#include <string>

class QClipboard;

bool CopyTextToClipboard(const std::string& text);
// The same on the given clipboard; none is a clipboard that cannot be reached.
bool CopyTextToClipboard(const std::string& text, QClipboard* clipboard);
