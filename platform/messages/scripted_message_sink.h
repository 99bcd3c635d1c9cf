// The message sink of tests: it records every message shown and answers from a script; with
// the script used up it gives each message its safest answer (see SafestAnswer). Installed for
// its lifetime.
#pragma once

#include "platform/messages/message_sink.h"

#include <deque>
#include <vector>

class CScriptedMessageSink : public IMessageSink {
public:
    CScriptedMessageSink();
    ~CScriptedMessageSink() override;
    CScriptedMessageSink(const CScriptedMessageSink&) = delete;
    CScriptedMessageSink& operator=(const CScriptedMessageSink&) = delete;

    // The answers to the next messages, in order.
    void Answer(std::initializer_list<int> answers);
    void Clear();

    const std::vector<MessageBoxRequest>& Shown() const { return shown_; }
    // The numbers of the messages shown, in order.
    std::vector<int> ShownIds() const;

    int Show(const MessageBoxRequest& request) override;

private:
    IMessageSink* previous_;
    std::deque<int> answers_;
    std::vector<MessageBoxRequest> shown_;
};
