// The questions the map data asks while it opens, saves and checks a map: its message boxes and
// the prompt for a map's password. The map's owner answers them (the application through its
// windows); tests and tools answer them from a script.
#pragma once

#include <string>

class IMapMessages {
public:
    enum Buttons { kOk, kYesNo, kYesNoCancel, kRetryCancel };
    enum Answer { kAnswerOk = 1, kAnswerCancel = 2, kAnswerRetry = 4, kAnswerYes = 6, kAnswerNo = 7 };

    virtual ~IMapMessages() = default;

    // Shows the text (message number id, formatted) with the buttons; returns the answer.
    virtual int Show(int id, const std::string& text, Buttons buttons) = 0;
    // Asks for the map's password (at most 32 characters): kAnswerOk with the text typed, or
    // kAnswerCancel. An owner that cannot ask gives no password.
    virtual int AskPassword(std::string&) { return kAnswerCancel; }
};
