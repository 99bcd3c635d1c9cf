// Sending one data request: the request text goes to the server's location as the body of a
// data transfer (scrambled and encoded by the transaction) while the main frame is busy and the
// wait cursor shows; the reply lands in a registered temporary file.
#pragma once

#include "datasource/protocol/request_text.h"
#include "platform/messages/message_ids.h"

#include <string>
#include <string_view>

// The transfer's result (0: the reply is data in replyFile). Without a main frame (the program
// is closing) nothing is sent and the result is that of a cancelled transfer.
int SendDataRequest(const std::string& location, std::string_view requestText, std::string& replyFile);

// The program's version text that request texts carry; empty when there is none.
std::string ProgramVersionText();

// Says which text of a request that cannot be built the stored code page cannot hold; when it
// is none of the parameters, shows message otherwise (0: nothing).
void ShowUnstorableRequest(DataRequestKind kind, const DataRequestFields& fields, int otherwise);
