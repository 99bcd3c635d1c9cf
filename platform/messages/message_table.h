// The lines of the message table as read from res/messages.tsv, for the text lookup and for the
// check that keeps the table well formed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct MessageTableLine {
    int lineNumber = 0;
    int id = 0;
    std::string name; // the constant of platform/messages/message_ids.h
    std::string text; // with \n, \t and \\ replaced
    std::string error; // empty for a good line
};

// Every line that is neither empty nor a comment, in file order.
std::vector<MessageTableLine> ParseMessageTable(std::string_view text);

// The table as compiled in.
std::string_view MessageTableText();
