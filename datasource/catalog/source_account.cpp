/*
 * Keeps a server's user name and password and gets them from the user when they are first needed.
 * The getters and FillRequestFields lead to Login while either text is empty; Login repeats the
 * dialog and a trial request until the server accepts or the user cancels. The trial itself is
 * built with FillRequestFields, so Login must store what was typed before it starts the trial.
 */
#include "datasource/catalog/source_account.h"

#include "datasource/catalog/data_request.h"
#include "datasource/protocol/login_reply.h"
#include "datasource/services/transfer_host.h"
#include "mapmodel/services/map_services.h"
#include "mapmodel/text_compare.h"
#include "platform/messages/message_ids.h"
#include "platform/messages/message_sink.h"
#include "platform/messages/resource_text.h"

namespace {

// The getters return references, so the empty text they give after a failed login must outlive the
// call.
const std::string kNoText;

} // namespace

CSourceAccount::CSourceAccount(std::string serverLocation)
    : serverLocation_(std::move(serverLocation))
{
}

CSourceAccount::~CSourceAccount() = default;

CSourceAccount& CSourceAccount::FindOrCreate(CSourceAccountList& accounts, std::string_view serverLocation)
{
    for (const std::unique_ptr<CSourceAccount>& account : accounts)
        if (TextEqualsIgnoringCase(account->serverLocation_, serverLocation))
            return *account;
    // The list holds pointers, so references handed out earlier survive its growth.
    accounts.push_back(std::make_unique<CSourceAccount>(std::string(serverLocation)));
    return *accounts.back();
}

const std::string& CSourceAccount::GetUserName()
{
    return HasCredentials() || Login() ? userName_ : kNoText;
}

const std::string& CSourceAccount::GetPassword()
{
    return HasCredentials() || Login() ? password_ : kNoText;
}

bool CSourceAccount::FillRequestFields(DataRequestFields& fields)
{
    fields.version = ProgramVersionText();
    // A cancelled login empties both, so the password is not asked for a second time.
    fields.userName = GetUserName();
    fields.password = fields.userName.empty() ? std::string() : GetPassword();
    return !fields.userName.empty() && !fields.password.empty();
}

std::optional<std::string> CSourceAccount::BuildLoginRequest()
{
    DataRequestFields fields;
    FillRequestFields(fields);
    return DataRequestText(DataRequestKind::kLogin, fields);
}

bool CSourceAccount::Login()
{
    ITransferHost* host = GetTransferHost();
    if (!GetMainFrame() || !host)
        return false;
    // The wait cursor shows only while the login request runs, not over the dialog.
    CredentialsDialogFields fields;
    fields.prompt = LoadResourceString(kMsgDataServerLoginPrompt);
    fields.location = serverLocation_;
    fields.userName = userName_;
    fields.password = password_;
    for (;;) {
        if (!GetMainFrame() || host->RunCredentialsDialog(fields) != 1) {
            // This also removes credentials refused in an earlier round, which HasCredentials
            // would otherwise take for accepted ones.
            userName_.clear();
            password_.clear();
            return false;
        }
        if (fields.userName.empty() || fields.password.empty()) {
            ShowMessage(kMsgLoginRefused);
            continue;
        }
        // Stored before the proof, because the login request reads them back through GetUserName;
        // were they still empty, that would call Login again from within itself. The test for
        // empty fields above guards the same thing.
        userName_ = fields.userName;
        password_ = fields.password;
        if (ProveCredentials())
            return true;
    }
}

bool CSourceAccount::ProveCredentials()
{
    const std::optional<std::string> request = BuildLoginRequest();
    if (!request) {
        ShowMessage(kMsgLoginRefused);
        return false;
    }
    std::string reply;
    if (SendDataRequest(serverLocation_, *request, reply) != 0)
        return false;
    if (ReadLoginReply(reply) == LoginReplyResult::kAccepted)
        return true;
    ShowMessage(kMsgLoginRefused);
    return false;
}
