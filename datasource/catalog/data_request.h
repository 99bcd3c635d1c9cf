// Sending one data request: the request text goes to the server's location as the body of a
// data transfer (scrambled and encoded by the transaction) while the main frame is busy and the
// wait cursor shows; the reply lands in a registered temporary file.
#pragma once

#include <string>
#include <string_view>

// The transfer's result (0: the reply is data in replyFile). Without a main frame (the program
// is closing) nothing is sent and the result is that of a cancelled transfer.
int SendDataRequest(const std::string& location, std::string_view requestText, std::string& replyFile);

// The program's version text that request texts carry; empty when there is none.
std::string ProgramVersionText();
