#include "app/document_opener.h"

#include "platform/messages/message_sink.h"

namespace {
constexpr int kOpenerUnavailableMessage = 62202;
}

int CUnavailableDocumentOpener::OpenDocumentWithAssociatedProgram(const std::string& location, bool)
{
    ShowMessage(kOpenerUnavailableMessage, {location}, MessageButtons::kOk, MessageIcon::kInformation);
    return 1;
}
