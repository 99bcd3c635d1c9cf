// The transaction's credentials loop against the server's demands: the questions before a
// repeated demand, the dialog's prompt, where the credentials go, and what is remembered.
#include "datasource/http_request.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/resource_text.h"
#include "tests/datasource/transfer_fixture.h"

#include <gmock/gmock.h>

using namespace testsupport;

namespace {

const std::pair<std::string, std::string> kGood {"reader", "secret"};
const std::pair<std::string, std::string> kBad {"reader", "wrong"};

std::string Text(int id)
{
    return LoadResourceString(id);
}

// What the server expects for kGood, as RFC 7617 spells it.
const char* const kGoodAuthorization = "Basic cmVhZGVyOnNlY3JldA==";

class HttpCredentialsTest : public TransferTest {
protected:
    // The Authorization header of each request the server recorded for the path, in order; ""
    // for a request without one.
    std::vector<std::string> AuthorizationsOf(const std::string& path) const
    {
        std::vector<std::string> sent;
        for (const QJsonValue& request : Recorded())
            if (request.toObject()["path"].toString().toStdString() == path)
                sent.push_back(Header(request, "Authorization").toStdString());
        return sent;
    }
    // The location of the path with user information in front of the host.
    std::string WithUserInfo(const std::string& userInfo, const std::string& path) const
    {
        return "http://" + userInfo + "@127.0.0.1:" + std::to_string(server_->Port()) + path;
    }
};

TEST_F(HttpCredentialsTest, UnauthorizedAsksThenSendsAgainOnTheSameConnection)
{
    host_.AnswerCredentials(kGood);
    const std::string location = server_->Url("/k/auth/large/1000");
    const Fetched fetched = Fetch(location);
    EXPECT_EQ(fetched.result, kTransferData);
    EXPECT_EQ(fetched.bytes, LargeBody(1000));
    ASSERT_EQ(host_.CredentialPrompts().size(), 1u);
    EXPECT_EQ(host_.CredentialPrompts()[0].prompt, Text(kMsgUnauthorizedPrompt));
    EXPECT_EQ(host_.CredentialPrompts()[0].location, location);
    EXPECT_EQ(host_.CredentialPrompts()[0].userName, "");
    EXPECT_TRUE(messages_.Shown().empty());
    EXPECT_EQ(server_->Connections(), 1);
    EXPECT_EQ(server_->Requests(), 2);
}

TEST_F(HttpCredentialsTest, AcceptedCredentialsStayWithTheConnectionInMemory)
{
    host_.AnswerCredentials(kGood);
    ASSERT_EQ(Fetch(server_->Url("/k/auth/large/10")).result, kTransferData);
    ASSERT_EQ(Fetch(server_->Url("/k/auth/large/20")).result, kTransferData);
    EXPECT_EQ(host_.CredentialPrompts().size(), 1u);
    // The second transfer sent them at once.
    EXPECT_EQ(server_->Requests(), 3);
    EXPECT_EQ(server_->Connections(), 1);
}

TEST_F(HttpCredentialsTest, CredentialsGoOnlyWhereTheProtectionSpaceReaches)
{
    host_.AnswerCredentials(kGood);
    ASSERT_EQ(Fetch(server_->Url("/k/auth/large/10")).result, kTransferData);
    // Below the path that was challenged: sent at once.
    ASSERT_EQ(Fetch(server_->Url("/k/auth/large/20")).result, kTransferData);
    // Elsewhere on the same server: never sent unasked.
    ASSERT_EQ(Fetch(server_->Url("/large/30")).result, kTransferData);
    ASSERT_EQ(Fetch(server_->Url("/k/piece-5/large/40")).result, kTransferData);
    ASSERT_EQ(Fetch(server_->Url("/data"), kTransferDataRequest, "LOGIN").result, kTransferData);
    EXPECT_EQ(AuthorizationsOf("/k/auth/large/10"), (std::vector<std::string> {"", kGoodAuthorization}));
    EXPECT_EQ(AuthorizationsOf("/k/auth/large/20"), std::vector<std::string> {kGoodAuthorization});
    EXPECT_EQ(AuthorizationsOf("/large/30"), std::vector<std::string> {""});
    EXPECT_EQ(AuthorizationsOf("/k/piece-5/large/40"), std::vector<std::string> {""});
    EXPECT_EQ(AuthorizationsOf("/data"), std::vector<std::string> {""});
    EXPECT_EQ(host_.CredentialPrompts().size(), 1u);
}

TEST_F(HttpCredentialsTest, TheRealmThatAcceptedThemGetsThemAgainAnotherRealmAsks)
{
    host_.AnswerCredentials(kGood);
    host_.AnswerCredentials(kGood);
    ASSERT_EQ(Fetch(server_->Url("/k/auth,realm-maps/large/10")).result, kTransferData);
    ASSERT_EQ(host_.CredentialPrompts().size(), 1u);
    // Another path of the same realm: the demand is answered without asking.
    ASSERT_EQ(Fetch(server_->Url("/k/realm-maps,auth/large/10")).result, kTransferData);
    EXPECT_EQ(host_.CredentialPrompts().size(), 1u);
    EXPECT_EQ(
        AuthorizationsOf("/k/realm-maps,auth/large/10"), (std::vector<std::string> {"", kGoodAuthorization}));
    // Another realm: asked.
    ASSERT_EQ(Fetch(server_->Url("/k/auth,realm-data/large/10")).result, kTransferData);
    EXPECT_EQ(host_.CredentialPrompts().size(), 2u);
    EXPECT_TRUE(messages_.Shown().empty());
}

TEST_F(HttpCredentialsTest, ALocationsOwnCredentialsLogInAndAreShownNowhere)
{
    // Percent-encoded as a location may carry them.
    const Fetched fetched = Fetch(WithUserInfo("re%61der:s%65cret", "/k/auth/large/10"));
    EXPECT_EQ(fetched.result, kTransferData);
    EXPECT_EQ(fetched.bytes, LargeBody(10));
    EXPECT_TRUE(host_.CredentialPrompts().empty());
    EXPECT_EQ(AuthorizationsOf("/k/auth/large/10").back(), kGoodAuthorization);

    // Wrong ones: the dialog asks for the location without them.
    CloseInternetSession();
    OpenInternetSession("MapDesk tests");
    CFakeTransferHost host(scratch_.Path());
    host.AnswerCredentials(kGood);
    EXPECT_EQ(Fetch(WithUserInfo("reader:wrong", "/k/auth/large/20")).result, kTransferData);
    ASSERT_EQ(host.CredentialPrompts().size(), 1u);
    EXPECT_EQ(host.CredentialPrompts()[0].location, server_->Url("/k/auth/large/20"));

    // A failure names the location without them.
    EXPECT_EQ(Fetch(WithUserInfo("reader:secret", "/k/status-404/large/10")).result, kTransferFailed);
    EXPECT_THAT(LastMessageText(), ::testing::HasSubstr(server_->Url("/k/status-404/large/10")));
    for (const auto& status : host.StatusTexts())
        EXPECT_EQ(status.find("secret"), std::string::npos) << status;
    for (const auto& shown : messages_.Shown())
        EXPECT_EQ(shown.text.find("secret"), std::string::npos) << shown.text;
}

TEST_F(HttpCredentialsTest, RejectedCredentialsAskBeforeTheDialogAgain)
{
    struct Case {
        std::vector<std::optional<std::pair<std::string, std::string>>> dialogs;
        std::vector<int> answers; // to the questions
        int result;
        std::size_t prompts;
        std::vector<int> questions;
    };
    const Case cases[] = {
        // Wrong, then Yes and right.
        {{kBad, kGood}, {kAnswerYes}, kTransferData, 2, {kMsgRetryUnauthorized}},
        // Wrong, then No.
        {{kBad}, {kAnswerNo}, kTransferCancelled, 1, {kMsgRetryUnauthorized}},
        // The dialog cancelled at once.
        {{std::nullopt}, {}, kTransferCancelled, 1, {}},
        // Wrong twice, Yes twice, right.
        {{kBad, kBad, kGood}, {kAnswerYes, kAnswerYes}, kTransferData, 3,
            {kMsgRetryUnauthorized, kMsgRetryUnauthorized}},
    };
    for (const Case& c : cases) {
        // Credentials accepted in the case before would be sent at once.
        CloseInternetSession();
        OpenInternetSession("MapDesk tests");
        CFakeTransferHost host(scratch_.Path());
        for (const auto& answer : c.dialogs)
            host.AnswerCredentials(answer);
        messages_.Clear();
        for (int answer : c.answers)
            messages_.Answer({answer});
        EXPECT_EQ(Fetch(server_->Url("/k/auth/large/10")).result, c.result);
        EXPECT_EQ(host.CredentialPrompts().size(), c.prompts);
        EXPECT_EQ(messages_.ShownIds(), c.questions);
    }
}

TEST_F(HttpCredentialsTest, QuestionsFollowTheSequenceOfDemands)
{
    struct Case {
        const char* sequence;
        std::vector<int> questions;
        std::vector<int> prompts;
        int connections;
    };
    const Case cases[] = {
        {"401-401", {kMsgRetryUnauthorized}, {kMsgUnauthorizedPrompt, kMsgUnauthorizedPrompt}, 1},
        {"401-403", {kMsgRetryForbidden}, {kMsgUnauthorizedPrompt, kMsgForbiddenPrompt}, 2},
        // A 401 right after a 403 or 407 goes to the dialog without a question.
        {"403-401", {}, {kMsgForbiddenPrompt, kMsgUnauthorizedPrompt}, 2},
        {"407-401", {}, {kMsgForbiddenPrompt, kMsgUnauthorizedPrompt}, 2},
        {"403-403", {kMsgRetryForbidden}, {kMsgForbiddenPrompt, kMsgForbiddenPrompt}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sequence);
        server_->Reset();
        CloseInternetSession();
        OpenInternetSession("MapDesk tests");
        CFakeTransferHost host(scratch_.Path());
        host.AnswerCredentials(kGood);
        host.AnswerCredentials(kGood);
        messages_.Clear();
        messages_.Answer({kAnswerYes, kAnswerYes});
        EXPECT_EQ(
            Fetch(server_->Url(std::string("/k/seq-") + c.sequence + "/large/10")).result, kTransferData);
        EXPECT_EQ(messages_.ShownIds(), c.questions);
        std::vector<std::string> prompts;
        for (const auto& fields : host.CredentialPrompts())
            prompts.push_back(fields.prompt);
        std::vector<std::string> expected;
        for (int id : c.prompts)
            expected.push_back(Text(id));
        EXPECT_EQ(prompts, expected);
        EXPECT_EQ(server_->Connections(), c.connections);
    }
}

TEST_F(HttpCredentialsTest, ForbiddenReconnectsWithTheCredentials)
{
    host_.AnswerCredentials(kGood);
    const Fetched fetched = Fetch(server_->Url("/k/forbid/large/100"));
    EXPECT_EQ(fetched.result, kTransferData);
    ASSERT_EQ(host_.CredentialPrompts().size(), 1u);
    EXPECT_EQ(host_.CredentialPrompts()[0].prompt, Text(kMsgForbiddenPrompt));
    EXPECT_EQ(server_->Connections(), 2);
}

TEST_F(HttpCredentialsTest, EndlessDemandsEndWhenTheUserStops)
{
    for (int i = 0; i < 3; ++i)
        host_.AnswerCredentials(kGood);
    messages_.Answer({kAnswerYes, kAnswerYes, kAnswerNo});
    const Fetched fetched = Fetch(server_->Url("/k/authloop/large/10"));
    EXPECT_EQ(fetched.result, kTransferCancelled);
    EXPECT_EQ(host_.CredentialPrompts().size(), 3u);
    EXPECT_EQ(messages_.ShownIds(),
        (std::vector<int> {kMsgRetryUnauthorized, kMsgRetryUnauthorized, kMsgRetryUnauthorized}));
    EXPECT_TRUE(fetched.bytes.empty());
}

TEST_F(HttpCredentialsTest, WithoutAnAnswerTheQuestionIsNo)
{
    // The message sink's default answer, as a program without a window gets it.
    host_.AnswerCredentials(kBad);
    host_.AnswerCredentials(kGood);
    EXPECT_EQ(Fetch(server_->Url("/k/auth/large/10")).result, kTransferCancelled);
    EXPECT_EQ(host_.CredentialPrompts().size(), 1u);
}

} // namespace
