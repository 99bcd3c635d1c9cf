// The program's message sink: a modal QMessageBox over the active window, with the program's
// name as its title.
#pragma once

#include "platform/messages/message_sink.h"

class CMessageBoxSink : public IMessageSink {
public:
    int Show(const MessageBoxRequest& request) override;
};
