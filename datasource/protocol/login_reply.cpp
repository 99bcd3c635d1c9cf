/*
 * Decides a login by the third word of the reply file, reading the first two only to get past
 * them.
 */
#include "datasource/protocol/login_reply.h"

#include "mapmodel/big_endian_file_reader.h"

LoginReplyResult ReadLoginReply(const std::string& fileName)
{
    CBigEndianFileReader reader(fileName);
    reader.ReadUInt16();
    reader.ReadUInt16();
    const bool accepted = reader.ReadUInt16() != 0;
    // Tested before the answer is used, because a word read past the end says nothing.
    if (!reader.IsOpen() || reader.HasReadPastEnd())
        return LoginReplyResult::kMalformed;
    return accepted ? LoginReplyResult::kAccepted : LoginReplyResult::kRefused;
}
