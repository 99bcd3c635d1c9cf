// The login reply on arbitrary bytes: accepted exactly when it holds three words, the third
// non-zero.
#include "datasource/protocol/login_reply.h"
#include "fuzz/mapmodel/fuzz_reply_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::ReplyFile reply(data, size, false);
    const LoginReplyResult result = ReadLoginReply(reply.Name());
    const LoginReplyResult expected = size < 6 ? LoginReplyResult::kMalformed
        : data[4] != 0 || data[5] != 0         ? LoginReplyResult::kAccepted
                                               : LoginReplyResult::kRefused;
    if (result != expected)
        abort();
    // Through the expansion of compressed replies too, for whatever the form holds.
    fuzzsupport::ReplyFile expanded(data, size);
    ReadLoginReply(expanded.Name());
    return 0;
}
