// The reply of a login request: three big-endian 16-bit words, the third non-zero when the
// server accepts the user name and password.
#pragma once

#include <string>

enum class LoginReplyResult {
    kAccepted,
    kRefused,
    // Cut short or unreadable; the caller treats it as refused credentials.
    kMalformed,
};

LoginReplyResult ReadLoginReply(const std::string& fileName);
