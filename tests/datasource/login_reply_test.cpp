/*
 * Checks how ReadLoginReply() sorts the reply file of a login into accepted, refused and
 * malformed. The first test writes the bytes by hand to find the limits of the format. The second
 * runs the whole way instead: a login request is built from a user and password, the reference
 * server answers it into a file, and that file is read back.
 */
#include "datasource/protocol/login_reply.h"
#include "datasource/protocol/request_text.h"
#include "tests/datasource/data_server_oracle.h"
#include "tests/main/test_support.h"
#include "tests/mapmodel/fake_services.h"

#include <gtest/gtest.h>

namespace {

using testsupport::ScratchDir;

TEST(LoginReply, TheThirdWordDecides)
{
    ScratchDir dir;
    fakes::FakeHost host(dir.Path());
    // Words are two bytes long, and any third word other than 0 accepts, as 0x0100 does in the
    // second case. The first two words have no say. Five bytes are malformed even when the last is
    // 1, because the third word is cut short.
    struct Case {
        std::vector<unsigned char> bytes;
        LoginReplyResult result;
    } cases[] = {
        {{0, 1, 0, 0, 0, 1}, LoginReplyResult::kAccepted},
        {{0xFF, 0xFF, 0xFF, 0xFF, 1, 0}, LoginReplyResult::kAccepted},
        {{0, 1, 0, 0, 0, 0}, LoginReplyResult::kRefused},
        {{0, 1, 0, 0, 0, 0, 0, 1, 9}, LoginReplyResult::kRefused}, // more than three words
        {{0, 1, 0, 0, 0}, LoginReplyResult::kMalformed},
        {{0, 1, 0, 0, 1}, LoginReplyResult::kMalformed},
        {{}, LoginReplyResult::kMalformed},
    };
    for (const Case& c : cases) {
        testsupport::WriteBytes(dir / "reply", c.bytes);
        EXPECT_EQ(ReadLoginReply((dir / "reply").string()), c.result) << c.bytes.size();
    }
    EXPECT_EQ(ReadLoginReply((dir / "missing").string()), LoginReplyResult::kMalformed);
}

TEST(LoginReply, TheServerAcceptsItsAccountsOnly)
{
    ScratchDir dir;
    fakes::FakeHost host(dir.Path());
    // The password b&b contains a separator of the request text, so it only matches if it is
    // encoded on the way.
    const auto config = dataserver::WriteConfig(dir.Path(), {{"ann", "s3cret"}, {"bob", "b&b"}}, {});
    struct Case {
        std::string user, password;
        LoginReplyResult result;
    } cases[] = {
        {"ann", "s3cret", LoginReplyResult::kAccepted},
        {"bob", "b&b", LoginReplyResult::kAccepted},
        {"ann", "wrong", LoginReplyResult::kRefused},
        {"ann", "S3CRET", LoginReplyResult::kRefused},
        {"ann", "", LoginReplyResult::kRefused},
        {"carl", "s3cret", LoginReplyResult::kRefused},
        {"", "", LoginReplyResult::kRefused},
    };
    for (const Case& c : cases) {
        DataRequestFields fields {"1.0.0", c.user, c.password, "", ""};
        const auto reply = dir / "reply";
        // A refused login is answered as "binary" too; the refusal is in the bytes.
        ASSERT_EQ(
            dataserver::Reply(config, *DataRequestText(DataRequestKind::kLogin, fields), reply), "binary");
        EXPECT_EQ(ReadLoginReply(reply.string()), c.result) << c.user << " / " << c.password;
    }
}

} // namespace
