// Every message box of the program goes through one sink. The program installs the sink that
// shows a QMessageBox; tests install a scripted one. Until one is installed a message is written
// to the standard error stream and answered as its safest button would be (Cancel, else No, else
// OK), so nothing that runs without a window ever waits for a click.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

enum class MessageButtons { kOk, kOkCancel, kYesNo, kYesNoCancel, kRetryCancel };
enum class MessageIcon { kNone, kInformation, kQuestion, kExclamation, kStop };

// The answers carry the numbers the callers compare with (IDOK ... IDNO).
enum MessageAnswer : int {
    kAnswerOk = 1,
    kAnswerCancel = 2,
    kAnswerRetry = 4,
    kAnswerYes = 6,
    kAnswerNo = 7,
};

struct MessageBoxRequest {
    int id = 0; // the message number, 0 for a text of no number
    std::string text;
    MessageButtons buttons = MessageButtons::kOk;
    MessageIcon icon = MessageIcon::kExclamation;
    std::string caption; // the box's title; empty: the program's name
};

class IMessageSink {
public:
    virtual ~IMessageSink() = default;
    // Shows the message and returns the answer, one of the request's buttons.
    virtual int Show(const MessageBoxRequest& request) = 0;
};

// Installs a sink (none: the headless default) and returns the one it replaces.
IMessageSink* InstallMessageSink(IMessageSink* sink);

// Installs a sink for a scope and puts the previous one back afterwards.
class ScopedMessageSink {
public:
    explicit ScopedMessageSink(IMessageSink& sink);
    ~ScopedMessageSink();
    ScopedMessageSink(const ScopedMessageSink&) = delete;
    ScopedMessageSink& operator=(const ScopedMessageSink&) = delete;

private:
    IMessageSink* previous_;
};

// The answer a user who does nothing risky would give: Cancel, else No, else OK.
int SafestAnswer(MessageButtons buttons);

// Shows a text (id: its message number, or 0).
int ShowMessageText(int id, const std::string& text, MessageButtons buttons = MessageButtons::kOk,
    MessageIcon icon = MessageIcon::kExclamation);

// Shows the request as it stands (a caption of its own, say).
int ShowMessageRequest(const MessageBoxRequest& request);

// Shows message id of the table, formatted with the arguments (%1 ... %9).
int ShowMessage(
    int id, MessageButtons buttons = MessageButtons::kOk, MessageIcon icon = MessageIcon::kExclamation);
int ShowMessage(int id, std::initializer_list<std::string_view> args,
    MessageButtons buttons = MessageButtons::kOk, MessageIcon icon = MessageIcon::kExclamation);
