// Accounts against the data server: credentials asked for once, proved by a login, asked for
// again after a refusal with what was typed, emptied by a cancel; never shown in a text.
#include "datasource/catalog/source_account.h"
#include "datasource/protocol/login_reply.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/resource_text.h"
#include "tests/datasource/data_server_session.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

using namespace testsupport;
using Answer = std::optional<std::pair<std::string, std::string>>;

// Drives an account with scripted dialog answers and checks the prompts, messages and fetches
// recorded on the way. Answers must be queued before the account is used, because reading a
// credential is enough to start a login. They are taken in order, one for each prompt, with
// AnswerLogin queuing the credentials the server accepts. The account lives in a list and is
// looked up by location.
class SourceAccountTest : public ::testing::Test, protected DataServerSession {
protected:
    // Looks the account up again on each call instead of keeping a reference, so repeated calls
    // lead back to the same list entry.
    CSourceAccount& Account() { return CSourceAccount::FindOrCreate(session_.Accounts(), Location()); }
    // The logins the server was sent.
    int Logins() const
    {
        // rfind with position 0 matches at the start of the body alone, so a body that merely
        // contains LOGIN further on is not counted.
        int logins = 0;
        for (const auto& fetch : app_.frame.fetches)
            logins += fetch.body.rfind("LOGIN", 0) == 0;
        return logins;
    }
};

TEST_F(SourceAccountTest, LocationsDifferingInLetterCaseShareOneAccount)
{
    CSourceAccountList accounts;
    CSourceAccount& first = CSourceAccount::FindOrCreate(accounts, "http://Data.Example/q");
    CSourceAccount& second = CSourceAccount::FindOrCreate(accounts, "HTTP://data.example/Q");
    CSourceAccount& other = CSourceAccount::FindOrCreate(accounts, "http://data.example/r");
    // Addresses are compared after a third lookup has extended the list, so accounts must stay in
    // place while it grows.
    EXPECT_EQ(&first, &second);
    EXPECT_NE(&first, &other);
    EXPECT_EQ(accounts.size(), 2u);
    // The spelling of the first lookup is kept; a later one in other letter case does not
    // overwrite it.
    EXPECT_EQ(second.GetServerLocation(), "http://Data.Example/q");
}

TEST_F(SourceAccountTest, AskedOnceProvedByALoginThenUsedWithoutAsking)
{
    AnswerLogin();
    CSourceAccount& account = Account();
    EXPECT_EQ(account.GetUserName(), kUser);
    EXPECT_EQ(account.GetPassword(), kPassword);
    // Two credentials were read, yet one prompt is expected: the second read uses what the first
    // login proved. ASSERT stops the test before element 0 is taken from an empty list.
    ASSERT_EQ(host_.CredentialPrompts().size(), 1u);
    const CredentialsDialogFields& asked = host_.CredentialPrompts()[0];
    EXPECT_EQ(asked.prompt, LoadResourceString(kMsgDataServerLoginPrompt));
    EXPECT_EQ(asked.location, Location());
    EXPECT_EQ(asked.userName, "");
    EXPECT_EQ(asked.password, "");
    EXPECT_EQ(Logins(), 1);
    EXPECT_EQ(app_.frame.fetches[0].transferMode, 10);
    EXPECT_TRUE(messages_.Shown().empty());
}

TEST_F(SourceAccountTest, ARefusalAsksAgainWithWhatWasTyped)
{
    // The wrong password is used up by the first prompt and the answer from AnswerLogin by the
    // second, which gives two logins and one refusal message.
    host_.AnswerCredentials(Answer({kUser, "wrong"}));
    AnswerLogin();
    EXPECT_EQ(Account().GetPassword(), kPassword);
    EXPECT_EQ(messages_.ShownIds(), std::vector<int> {kMsgLoginRefused});
    ASSERT_EQ(host_.CredentialPrompts().size(), 2u);
    EXPECT_EQ(host_.CredentialPrompts()[1].userName, kUser);
    EXPECT_EQ(host_.CredentialPrompts()[1].password, "wrong");
    EXPECT_EQ(Logins(), 2);
}

TEST_F(SourceAccountTest, AnEmptyFieldAsksAgainWithoutSendingAnything)
{
    // Three prompts are answered but one login is sent: a blank name or password gets the refusal
    // message locally, and the dialog returns.
    host_.AnswerCredentials(Answer({kUser, ""}));
    host_.AnswerCredentials(Answer({"", kPassword}));
    AnswerLogin();
    EXPECT_EQ(Account().GetUserName(), kUser);
    EXPECT_EQ(messages_.ShownIds(), (std::vector<int> {kMsgLoginRefused, kMsgLoginRefused}));
    EXPECT_EQ(Logins(), 1);
}

TEST_F(SourceAccountTest, ACancelAfterARefusalEmptiesTheAccountAndTheNextRequestAsksAgain)
{
    host_.AnswerCredentials(Answer({kUser, "wrong"}));
    host_.AnswerCredentials(std::nullopt);
    // The reference is kept across the cancel, so the later password read shows that the same
    // account can recover.
    CSourceAccount& account = Account();
    EXPECT_EQ(account.GetUserName(), "");
    EXPECT_EQ(host_.CredentialPrompts().size(), 2u);
    AnswerLogin();
    EXPECT_EQ(account.GetPassword(), kPassword);
    ASSERT_EQ(host_.CredentialPrompts().size(), 3u);
    // The cancel also clears the name typed before it, so this prompt starts blank, unlike the one
    // that follows a refusal.
    EXPECT_EQ(host_.CredentialPrompts()[2].userName, "");
}

TEST_F(SourceAccountTest, ACancelledLoginAsksOncePerRequest)
{
    DataRequestFields fields;
    // No answer is queued, so the prompt counts as cancelled. Filling both the name and the
    // password must still ask once, not once per field.
    EXPECT_FALSE(Account().FillRequestFields(fields));
    EXPECT_EQ(fields.userName, "");
    EXPECT_EQ(fields.password, "");
    EXPECT_EQ(host_.CredentialPrompts().size(), 1u);
    EXPECT_TRUE(app_.frame.fetches.empty());
}

TEST_F(SourceAccountTest, AFailedTransferShowsItsMessageAndTheDialogAgain)
{
    // The first request fails with status 500, the next one is answered.
    CSourceAccountList accounts;
    // A list of its own keeps this address apart from the session's account.
    CSourceAccount& account = CSourceAccount::FindOrCreate(accounts, server_.Url("/k/seq-500/data"));
    // Two answers are needed because the failed transfer brings the dialog back, holding the
    // password already typed.
    AnswerLogin();
    AnswerLogin();
    EXPECT_TRUE(account.Login());
    ASSERT_EQ(host_.CredentialPrompts().size(), 2u);
    EXPECT_EQ(host_.CredentialPrompts()[1].password, kPassword);
    ASSERT_EQ(messages_.Shown().size(), 1u);
    EXPECT_NE(messages_.Shown()[0].id, kMsgLoginRefused);
}

TEST_F(SourceAccountTest, WithoutAMainFrameNothingIsAsked)
{
    app_.closing = true;
    // The queued answer would let a login succeed, so a prompt shown by mistake could not pass for
    // a cancel.
    AnswerLogin();
    EXPECT_FALSE(Account().Login());
    EXPECT_EQ(Account().GetUserName(), "");
    EXPECT_TRUE(host_.CredentialPrompts().empty());
    EXPECT_TRUE(app_.frame.fetches.empty());
}

TEST_F(SourceAccountTest, TheLoginRequestCarriesTheCredentialsAndNothingShowsThem)
{
    // Starting with a refused password sends both passwords through the status, progress and
    // message paths before their texts are searched below.
    host_.AnswerCredentials(Answer({kUser, "wrong"}));
    AnswerLogin();
    CSourceAccount& account = Account();
    const std::optional<std::string> request = account.BuildLoginRequest();
    ASSERT_TRUE(request);
    // The request is encoded and then decoded by the data server's own helper, so the check covers
    // what the server would read and not just the text built here.
    const std::vector<dataserver::DecodedBody> decoded
        = dataserver::DecodeBodies({dataserver::EncodeBody(*request)});
    ASSERT_TRUE(decoded[0].ok) << decoded[0].error;
    EXPECT_EQ(decoded[0].kind, "login");
    EXPECT_EQ(decoded[0].user, kUser);
    EXPECT_EQ(decoded[0].password, kPassword);
    EXPECT_EQ(decoded[0].version, "1.0.0");
    EXPECT_TRUE(decoded[0].parameters.empty());
    // The dialog fields are left out of the search, since they hold the typed password on purpose.
    std::vector<std::string> texts = host_.StatusTexts();
    for (const MessageBoxRequest& shown : messages_.Shown())
        texts.push_back(shown.text);
    for (const auto& [value, text] : host_.ProgressReports())
        texts.push_back(text);
    for (const std::string& text : texts) {
        EXPECT_EQ(text.find(kPassword), std::string::npos) << text;
        EXPECT_EQ(text.find("wrong"), std::string::npos) << text;
    }
}

} // namespace
