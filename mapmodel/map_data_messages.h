// The message boxes the map data shows while it opens, saves and checks a map. The application
// implements them; tests and tools answer them from a script.
#pragma once

#include <string>

class IMapMessages {
public:
    enum Buttons { kOk, kYesNo, kYesNoCancel, kRetryCancel };
    enum Answer { kAnswerOk = 1, kAnswerCancel = 2, kAnswerRetry = 4, kAnswerYes = 6, kAnswerNo = 7 };

    virtual ~IMapMessages() = default;

    // Shows the text (message number id, formatted) with the buttons; returns the answer.
    virtual int Show(int id, const std::string& text, Buttons buttons) = 0;
};
