/*
 * Routes every message to one replaceable sink. The ShowMessage variants look up or format a text,
 * pack it into a request and end in ShowMessageRequest, which asks Current() for the sink at each
 * call, so a newly installed sink takes effect with the next message.
 */
#include "platform/messages/message_sink.h"

#include "platform/messages/resource_text.h"

#include <cstdio>

namespace {

class HeadlessSink : public IMessageSink {
public:
    int Show(const MessageBoxRequest& request) override
    {
        // The texts are passed as %s arguments, so a '%' inside a message is printed as it stands.
        if (request.caption.empty())
            std::fprintf(stderr, "mapdesk: message %d: %s\n", request.id, request.text.c_str());
        else
            std::fprintf(stderr, "mapdesk: message %d: %s: %s\n", request.id, request.caption.c_str(),
                request.text.c_str());
        return SafestAnswer(request.buttons);
    }
};

// Returns a reference so that InstallMessageSink can assign through it. The sink is not owned and
// must stay alive while installed.
IMessageSink*& Installed()
{
    static IMessageSink* sink = nullptr;
    return sink;
}

IMessageSink& Current()
{
    static HeadlessSink headless;
    IMessageSink* sink = Installed();
    return sink ? *sink : headless;
}

} // namespace

IMessageSink* InstallMessageSink(IMessageSink* sink)
{
    IMessageSink* previous = Installed();
    Installed() = sink;
    return previous;
}

ScopedMessageSink::ScopedMessageSink(IMessageSink& sink)
    : previous_(InstallMessageSink(&sink))
{
}

// Restores the sink recorded at construction whatever is installed now, so scopes must end in
// reverse order.
ScopedMessageSink::~ScopedMessageSink()
{
    InstallMessageSink(previous_);
}

int SafestAnswer(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::kOk:
        return kAnswerOk;
    case MessageButtons::kYesNo:
        return kAnswerNo;
    case MessageButtons::kOkCancel:
    case MessageButtons::kYesNoCancel:
    case MessageButtons::kRetryCancel:
        return kAnswerCancel;
    }
    return kAnswerCancel;
}

int ShowMessageText(int id, const std::string& text, MessageButtons buttons, MessageIcon icon)
{
    return ShowMessageRequest(MessageBoxRequest {id, text, buttons, icon, {}});
}

int ShowMessageRequest(const MessageBoxRequest& request)
{
    return Current().Show(request);
}

int ShowMessage(int id, MessageButtons buttons, MessageIcon icon)
{
    return ShowMessageText(id, LoadResourceString(id), buttons, icon);
}

int ShowMessage(
    int id, std::initializer_list<std::string_view> args, MessageButtons buttons, MessageIcon icon)
{
    return ShowMessageText(id, FormatResourceString(id, args), buttons, icon);
}
