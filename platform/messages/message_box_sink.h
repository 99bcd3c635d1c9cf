// The program's message sink: a modal QMessageBox over the active window, with the request's
// caption as its title, or the program's name.
#pragma once

#include "platform/messages/message_sink.h"

class CMessageBoxSink : public IMessageSink {
public:
    int Show(const MessageBoxRequest& request) override;
};
