/*
 * Stands in for a user: Answer appends to a queue, and Show takes from its front.
 */
#include "platform/messages/scripted_message_sink.h"

CScriptedMessageSink::CScriptedMessageSink()
    : previous_(InstallMessageSink(this))
{
}

CScriptedMessageSink::~CScriptedMessageSink()
{
    InstallMessageSink(previous_);
}

void CScriptedMessageSink::Answer(std::initializer_list<int> answers)
{
    answers_.insert(answers_.end(), answers);
}

void CScriptedMessageSink::Clear()
{
    // Drops unused answers as well as the record; the sink stays installed.
    answers_.clear();
    shown_.clear();
}

std::vector<int> CScriptedMessageSink::ShownIds() const
{
    std::vector<int> ids;
    for (const MessageBoxRequest& request : shown_)
        ids.push_back(request.id);
    return ids;
}

int CScriptedMessageSink::Show(const MessageBoxRequest& request)
{
    // Stores a copy, so Shown() stays usable after the caller's request is gone.
    shown_.push_back(request);
    if (answers_.empty())
        return SafestAnswer(request.buttons);
    int answer = answers_.front();
    answers_.pop_front();
    return answer;
}
